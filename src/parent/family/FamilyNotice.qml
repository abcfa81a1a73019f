import QtQuick
import QtQuick.Layouts
import Norvanta

// A tinted notice of the family screens: a symbol and a text in `tint` on the tint at low opacity.
Rectangle {
    id: root
    property color tint: Colors.brandRed
    property string symbol
    property string text
    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 2 * Theme.standardPadding
    radius: Theme.buttonRadius
    color: Colors.opacity(tint, Theme.tintFillOpacity)
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.standardPadding
        spacing: Theme.labelSpacing
        SymbolIcon { name: root.symbol; size: Theme.subheadlineSize; color: root.tint }
        // A service's message in any direction starts where the screen's texts do.
        SentenceText {
            objectName: "noticeText"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: root.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: root.tint
        }
    }
}
