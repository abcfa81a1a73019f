import QtQuick
import Norvanta

// A first load, in place of what a screen or a box will show until the answer comes: the large
// spinner over "Loading...", centred in the space it is given (at least its own size and `padding`
// around it). It says nothing of what is being loaded, so that no "none yet" stands for what is not
// known. What it draws is made only while it is shown: a screen keeps its note once the answer has
// come, hidden.
Item {
    id: root
    property string text: "Loading..."
    property real padding: 0
    readonly property real loadingSpacing: 16
    implicitWidth: content.implicitWidth + 2 * root.padding
    implicitHeight: content.implicitHeight + 2 * root.padding

    Loader {
        id: content
        anchors.centerIn: parent
        active: root.visible
        sourceComponent: Column {
            // Whole points wide, as a layout would size it, so that the centring falls on the same pixel.
            width: Math.ceil(Math.max(spinner.implicitWidth, label.implicitWidth))
            spacing: root.loadingSpacing
            LargeActivityIndicator {
                id: spinner
                anchors.horizontalCenter: parent.horizontalCenter
                isAnimating: root.visible
            }
            PlainText {
                id: label
                objectName: "loadingText"
                text: root.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineSize
                color: Theme.secondaryText
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
