import QtQuick
import QtQuick.Layouts
import Norvanta

// The scanner sheet of the join-family screen. It has no camera: nothing here reports a scanned
// code, so a code reaches the join screen only by typing. `scanned` is its handler all the same.
FocusScope {
    id: root
    readonly property real familyViewfinderRadius: 12
    readonly property real familyViewfinderLine: 2
    readonly property real viewfinderSymbolSize: 60
    objectName: "qrScannerView"
    focus: true
    signal scanned(string text)
    signal closeRequested()

    Rectangle { anchors.fill: parent; color: Theme.background }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        SheetBar {
            Layout.fillWidth: true
            title: "Scan QR Code"
            trailingText: "Cancel"
            onTrailingClicked: root.closeRequested()
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: Theme.standardPadding
                text: "QR Scanner"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PlainText {
                Layout.fillWidth: true
                Layout.margins: Theme.standardPadding
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "Point your camera at the QR code from the primary parent"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineSize
                color: Theme.secondaryText
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: Theme.viewfinderSize
                implicitHeight: Theme.viewfinderSize
                radius: root.familyViewfinderRadius
                color: "transparent"
                border.width: root.familyViewfinderLine
                border.color: Theme.systemGray
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "qrcode.viewfinder"
                    size: root.viewfinderSymbolSize
                    color: Theme.systemGray
                }
            }
            Item { Layout.fillHeight: true }
            PlainText {
                Layout.alignment: Qt.AlignHCenter
                Layout.margins: Theme.standardPadding
                text: "Or enter the code manually"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
        }
    }
    Keys.onEscapePressed: root.closeRequested()
}
