import QtQuick
import QtQuick.Layouts
import Norvanta

// The dashboard when the family could not be loaded and no child is shown: it says so, with why
// (the failure's own text, which may come from the service), and "Try Again". A failed load is
// never shown as a family without children, whose "Add Your First Child" would have a parent add
// their children a second time.
Item {
    id: root
    property string failure
    readonly property real failedSpacing: 24
    readonly property real failedSymbolSize: 60
    readonly property real failedCircleSize: 120
    readonly property real titleSize: 22
    readonly property real ctaInset: 32
    // Lines of the failure's text shown at most: a service's message of any length stays on screen.
    readonly property int failureLines: 6
    readonly property Item tryAgainButton: tryAgain
    signal retry()

    AdaptiveContent {
        anchors.fill: parent
        ColumnLayout {
            width: parent.width
            height: parent.height
            spacing: root.failedSpacing

            Item { Layout.fillHeight: true }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: root.failedCircleSize
                implicitHeight: root.failedCircleSize
                radius: width / 2
                color: Colors.opacity(Colors.brandOrange, Theme.tintFillOpacity)
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "exclamationmark.triangle.fill"
                    size: root.failedSymbolSize
                    color: Colors.brandOrange
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: Theme.screenMargin
                Layout.rightMargin: Theme.screenMargin
                spacing: Theme.titleSpacing
                PlainText {
                    objectName: "loadFailedTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Your family could not be loaded"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.titleSize
                    font.weight: Font.Bold
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                SentenceText {
                    objectName: "loadFailedMessage"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    maximumLineCount: root.failureLines
                    text: root.failure
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondaryText
                }
            }
            GradientButton {
                id: tryAgain
                objectName: "tryAgainButton"
                Layout.fillWidth: true
                Layout.leftMargin: Theme.screenMargin + root.ctaInset
                Layout.rightMargin: Theme.screenMargin + root.ctaInset
                text: "Try Again"
                symbol: "arrow.clockwise"
                onClicked: root.retry()
            }
            Item { Layout.fillHeight: true }
        }
    }
}
