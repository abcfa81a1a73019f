import QtQuick
import QtQuick.Layouts
import Norvanta

// A screen whose first load failed, in place of what it would show: `title` says what could not
// be loaded, the failure's own text (which may come from the service) says why, and "Try Again"
// asks once more (`retry`). A failed load is never shown as an empty list, whose "add your first"
// or "none yet" would be a fact the service never said.
Item {
    id: root
    property string title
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
                    text: root.title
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
