pragma Singleton
import QtQuick

// Gives the keyboard focus back when something laid over a screen (an alert, a sheet, a menu)
// closes. The focus goes to `before`, the control that had it when the overlay opened, with two
// exceptions: when the focus has meanwhile moved somewhere outside the overlay of its own accord
// (a sheet that opened as an alert closed holds its first field), it stays there; and when
// `before` is gone, hidden or no control at all (a row the action removed, a menu entry, the
// screen itself), the first control of `screen` takes it, so that the focus never ends up nowhere.
QtObject {
    // `current` is the window's active focus item now (Window.activeFocusItem of the caller).
    function giveBack(overlay, before, screen, current) {
        if (current !== null && !contains(overlay, current) && !contains(current, overlay)) return
        if (before !== null && before.visible && before.activeFocusOnTab) {
            before.forceActiveFocus(Qt.PopupFocusReason)
            return
        }
        const first = screen !== null ? screen.nextItemInFocusChain(true) : null
        if (first !== null && contains(screen, first)) first.forceActiveFocus(Qt.PopupFocusReason)
    }
    // Whether `item` is `outer` or lies inside it.
    function contains(outer, item) {
        for (let i = item; i; i = i.parent) if (i === outer) return true
        return false
    }
}
