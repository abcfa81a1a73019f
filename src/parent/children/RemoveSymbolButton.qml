import QtQuick
import Norvanta

// The small "xmark.circle.fill" button that removes a listed domain.
Pressable {
    id: root
    property real size: Theme.captionSize
    implicitWidth: symbol.implicitWidth
    implicitHeight: symbol.implicitHeight
    touchMargin: Theme.linkTouchMargin
    focusRadius: width / 2
    SymbolIcon { id: symbol; anchors.centerIn: parent; name: "xmark.circle.fill"; size: root.size; color: Theme.secondaryText }
}
