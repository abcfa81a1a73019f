import QtQuick
import QtQuick.Layouts
import Norvanta

// A modal alert over the whole screen: title, message and one default "OK" button. Shown while
// `shown` is true; the button reports `accepted` and the owner clears its flag.
Item {
    id: root
    property bool shown: false
    property string title
    property string message
    property string buttonText: "OK"
    property bool animated: true
    signal accepted()

    anchors.fill: parent
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration } }
    z: 1000

    // Swallows touches meant for the screen beneath.
    MouseArea { anchors.fill: parent }

    Rectangle {
        anchors.fill: parent
        color: Theme.sheetScrim
    }

    Rectangle {
        objectName: "alertBox"
        anchors.centerIn: parent
        width: Theme.alertWidth
        height: column.implicitHeight
        radius: Theme.alertRadius
        color: (Theme.dark ? Theme.alertSurfaceDark : Theme.alertSurfaceLight)
        scale: root.shown ? 1 : 1.1
        Behavior on scale { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration } }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Text {
                objectName: "alertTitle"
                Layout.fillWidth: true
                Layout.topMargin: 19
                Layout.leftMargin: Theme.standardPadding
                Layout.rightMargin: Theme.standardPadding
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.title
                font.family: Theme.fontFamily
                font.pixelSize: Theme.alertTitleSize
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Text {
                objectName: "alertMessage"
                Layout.fillWidth: true
                Layout.topMargin: 2
                Layout.bottomMargin: 19
                Layout.leftMargin: Theme.standardPadding
                Layout.rightMargin: Theme.standardPadding
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.message
                font.family: Theme.fontFamily
                font.pixelSize: Theme.alertMessageSize
                color: Theme.primaryText
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 0.5
                color: (Theme.dark ? Theme.alertSeparatorDark : Theme.alertSeparatorLight)
            }
            Item {
                objectName: "alertOkButton"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.alertButtonHeight
                Text {
                    anchors.centerIn: parent
                    text: root.buttonText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.alertTitleSize
                    font.weight: Font.DemiBold
                    color: Colors.brandBlue
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: root.shown
                    onClicked: root.accepted()
                }
            }
        }
    }
}
