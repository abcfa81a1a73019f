import QtQuick
import Norvanta

// The small "xmark.circle.fill" button that removes an item from a list (a listed domain, a linked
// device, a pending invitation): the symbol `size` points high in `tint`, its touch area reaching
// `touchMargin` beyond it. Give it an `accessibleName` that names what it removes.
Pressable {
    id: root
    property real size: Theme.captionSize
    property color tint: Theme.secondaryText
    implicitWidth: symbol.implicitWidth
    implicitHeight: symbol.implicitHeight
    touchMargin: Theme.linkTouchMargin
    focusRadius: width / 2
    SymbolIcon { id: symbol; anchors.centerIn: parent; name: "xmark.circle.fill"; size: root.size; color: root.tint }
}
