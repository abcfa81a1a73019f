import QtQuick
import Norvanta

// A screen's first load, in place of what it will show until the answer comes: the large spinner
// over "Loading...", centred in the space it is given. It says nothing of what is being loaded, so
// that no "none yet" stands for what is not known.
Item {
    id: root
    property string text: "Loading..."
    readonly property real loadingSpacing: 16

    Column {
        anchors.centerIn: parent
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
