import QtQuick
import QtQuick.Layouts
import Norvanta

// The dashboard of a family without children (or after a failed first load): the welcome, "Add
// Your First Child" and the way to the home network for consoles and TVs.
Item {
    id: root
    readonly property real emptySpacing: 24
    readonly property real emptySymbolSize: 60
    readonly property real emptyCircleSize: 120
    readonly property real welcomeSize: 22
    readonly property real ctaInset: 32
    readonly property Item addChildButton: addFirstChildButton
    signal addChild()
    signal homeNetwork()

    AdaptiveContent {
        anchors.fill: parent
        ColumnLayout {
            width: parent.width
            height: parent.height
            spacing: root.emptySpacing

            Item { Layout.fillHeight: true }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: root.emptyCircleSize
                implicitHeight: root.emptyCircleSize
                radius: width / 2
                color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                SymbolIcon { anchors.centerIn: parent; name: "person.2.fill"; size: root.emptySymbolSize; color: Colors.brandBlue }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.screenMargin
                Layout.rightMargin: Theme.screenMargin
                spacing: Theme.titleSpacing
                PlainText {
                    objectName: "welcomeTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "Welcome to Norvanta"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.welcomeSize
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Add your children to start protecting\ntheir online experience"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondaryText
                }
            }
            GradientButton {
                id: addFirstChildButton
                objectName: "addFirstChildButton"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.screenMargin + root.ctaInset
                Layout.rightMargin: Theme.screenMargin + root.ctaInset
                text: "Add Your First Child"
                symbol: "plus.circle.fill"
                onClicked: root.addChild()
            }
            LinkButton {
                objectName: "setUpHomeNetworkButton"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: Theme.labelSpacing
                symbol: "house.fill"
                text: "Set Up Home Network"
                tint: Colors.brandTeal
                onClicked: root.homeNetwork()
            }
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                text: "For game consoles & smart TVs"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
            Item { Layout.fillHeight: true }
        }
    }
}
