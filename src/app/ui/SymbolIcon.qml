import QtQuick
import Norvanta

// One symbol of the symbol table, drawn from the icon font so that its ink fills `size` points.
PlainText {
    property string name
    property real size: Theme.bodySize

    width: size
    height: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    font.family: Symbols.fontFamily
    font.pixelSize: Math.floor(size * Theme.symbolInkScale)
    text: Symbols.glyph(name)
    rotation: Symbols.rotation(name)
    color: Theme.primaryText
}
