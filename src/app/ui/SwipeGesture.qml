import QtQuick
import Norvanta

// The pointer side of a swipe row's card, one for every such row. Put it in the card as its first
// child: it fills the card and lies under what the card shows, so that a button on the card keeps
// its own press.
// - A drag reports nothing until it has moved `minimumDistance` from where it went down; from then
//   on every movement is `moved` and the lift is `released`, each with the translation from that
//   point (dx > 0 is to the right). It may take the touch from anything that holds it (a press on
//   the row's control beneath), and gives it up to anything (a list scrolling around the row).
// - With `tapEnabled`, a press released where it went down is `tapped`. The tap holds the touch
//   from its press, so that nothing under the card takes the same click a second time; a drag that
//   is recognised takes the touch over, so a swipe is never also a tap. A row that offers nothing
//   to a click leaves it off, and the touch stays with what lies beneath.
// - Escape while a drag is under way gives it up before the key reaches anything else (a strip
//   half uncovered is the innermost open thing of its window): `cancelled` is emitted, on which
//   the row puts its card back where the drag found it, and the rest of that touch (its moves and
//   its lift) reports nothing. Every row handles `cancelled`.
Item {
    id: root
    property real minimumDistance: 10
    property bool tapEnabled: false
    signal moved(real dx, real dy)
    signal released(real dx, real dy)
    signal tapped()
    signal cancelled()

    anchors.fill: parent

    DragHandler {
        id: drag
        target: null
        dragThreshold: root.minimumDistance
        grabPermissions: PointerHandler.CanTakeOverFromAnything | PointerHandler.ApprovesTakeOverByAnything
        property point last
        // The drag under way was given up: the touch reports nothing more until it lifts.
        property bool givenUp: false
        onTranslationChanged: {
            last = Qt.point(translation.x, translation.y)
            if (active && !givenUp) root.moved(translation.x, translation.y)
        }
        onActiveChanged: {
            if (active) return
            if (givenUp) givenUp = false
            else root.released(last.x, last.y)
        }
    }
    // Taken before the focused control sees the key, and only while this row is dragged.
    Shortcut {
        sequence: "Escape"
        enabled: drag.active && !drag.givenUp
        onActivated: {
            drag.givenUp = true
            root.cancelled()
        }
    }
    TapHandler {
        objectName: "swipeTap"
        enabled: root.tapEnabled
        gesturePolicy: TapHandler.ReleaseWithinBounds
        onTapped: root.tapped()
    }
}
