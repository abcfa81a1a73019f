import QtQuick
import QtQuick.Layouts
import Norvanta

// A modal alert over the whole screen: title, message and one default "OK" button. Shown while
// `shown` is true; the button reports `accepted` and the owner clears its flag. While shown it
// holds the keyboard focus on its button (Enter, Return, Space and Escape all accept it) and
// gives the focus back to `returnFocusTo`, or else to where it was, once it closes. Declare it last
// in a screen, and keep the screen beneath from taking Tab while it is shown (bind the content's
// `enabled` to `!shown`).
Item {
    id: root
    property bool shown: false
    property string title
    property string message
    property string buttonText: "OK"
    property bool animated: true
    property Item returnFocusTo: null
    signal accepted()

    anchors.fill: parent
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration } }
    z: 1000

    // Where the focus was when the alert opened.
    property Item focusBefore: null
    onShownChanged: {
        if (shown) {
            focusBefore = returnFocusTo !== null ? returnFocusTo : Window.activeFocusItem
            okButton.forceActiveFocus(Qt.PopupFocusReason)
        } else {
            // Later: the screen beneath turns enabled again by its own binding first.
            Qt.callLater(restoreFocus)
        }
    }
    function restoreFocus() {
        if (focusBefore !== null && !shown) focusBefore.forceActiveFocus(Qt.PopupFocusReason)
        focusBefore = null
    }
    Keys.onEscapePressed: if (root.shown) root.accepted()

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title
    Accessible.description: root.message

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
        scale: root.shown ? 1 : Theme.alertAppearScale
        Behavior on scale { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration } }

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            Text {
                objectName: "alertTitle"
                Layout.fillWidth: true
                Layout.topMargin: Theme.alertTextInset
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
                Layout.topMargin: Theme.alertLineGap
                Layout.bottomMargin: Theme.alertTextInset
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
                Layout.preferredHeight: Math.max(Theme.alertSeparatorHeight, 1 / Screen.devicePixelRatio)
                color: (Theme.dark ? Theme.alertSeparatorDark : Theme.alertSeparatorLight)
            }
            Pressable {
                id: okButton
                objectName: "alertOkButton"
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.alertButtonHeight
                enabled: root.shown
                accessibleName: root.buttonText
                // Inside the button: the alert's edge is right beside it.
                focusGap: -Theme.focusRingGap
                focusRadius: Theme.alertRadius
                onClicked: root.accepted()
                Text {
                    anchors.centerIn: parent
                    text: root.buttonText
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.alertTitleSize
                    font.weight: Font.DemiBold
                    color: Colors.brandBlue
                }
            }
        }
    }
}
