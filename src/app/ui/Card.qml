import QtQuick
import Norvanta

// A card: a rounded surface (`color`, corners `radius`) casting a soft shadow, with its content
// inset by `padding` on every side. Content items are laid out at the card's inner width and set
// its height through their implicit height, so a column or row placed in it needs only
//     Card { radius: SignInTheme.formCardRadius; padding: Theme.screenMargin
//            ColumnLayout { width: parent.width; ... } }
// A card that is pressed as a whole goes inside a Pressable (see RoleCard). Give `shadowColor`
// "transparent" for a flat tinted panel; `border` outlines the surface (e.g. a selected card).
// The surface is "cardSurface" and the shadow "cardShadow" inside it.
Item {
    id: root
    property real radius: Theme.cardRadius
    property color color: Theme.cardSurface
    property color shadowColor: Theme.cardShadow
    property real shadowRadius: Theme.cardShadowRadius
    property real shadowY: Theme.cardShadowY
    property real padding: Theme.standardPadding
    readonly property alias border: surface.border
    default property alias content: holder.data

    // From the content's own extent each time it changes: an item's childrenRect grows with a
    // growing child but keeps its size when the child shrinks again (a text first laid out at no
    // width, then at its own), which left an empty band at the card's foot.
    implicitWidth: extent(holder.children, true) + 2 * padding
    implicitHeight: extent(holder.children, false) + 2 * padding
    function extent(items, across) {
        let most = 0
        for (let i = 0; i < items.length; ++i)
            most = Math.max(most, across ? items[i].x + items[i].width : items[i].y + items[i].height)
        return most
    }

    Shadow {
        objectName: "cardShadow"
        source: surface
        visible: root.shadowColor.a > 0
        color: root.shadowColor
        radius: root.shadowRadius
        offsetY: root.shadowY
        cornerRadius: root.radius
    }
    Rectangle {
        id: surface
        objectName: "cardSurface"
        anchors.fill: parent
        radius: root.radius
        color: root.color
        border.width: 0
    }
    // Placed by bindings rather than anchors: anchors take effect only once the card is complete,
    // after its content, so a text sized to the card would be laid out once at no width first.
    Item {
        id: holder
        x: root.padding
        y: root.padding
        width: root.width - 2 * root.padding
        height: root.height - 2 * root.padding
    }
}
