pragma Singleton
import QtQuick

// Gives the keyboard focus back when something laid over a screen (an alert, a sheet, a menu)
// closes, or when the row that held it went away. The focus goes to `before`, the control that had
// it when the overlay opened, with two exceptions: when the focus has meanwhile moved somewhere
// outside the overlay of its own accord (a sheet that opened as an alert closed holds its first
// field), it stays there; and when `before` is gone, hidden or holds no control (a row the action
// removed, a menu entry, a screen whose control went), the first control of `screen` takes it, so
// that the focus never ends up nowhere.
QtObject {
    // `current` is the window's active focus item now (Window.activeFocusItem of the caller).
    function giveBack(overlay, before, screen, current) {
        if (current !== null && !contains(overlay, current) && !contains(current, overlay)) return
        moveTo([before], screen)
    }
    // Gives the focus to the first of `candidates` that shows and takes it, else to the first
    // control of `screen`.
    function moveTo(candidates, screen) {
        for (const item of candidates) {
            if (!item || !item.visible) continue
            // A control that is not enabled again yet takes the focus as soon as it is; a focus
            // scope hands the focus on to the control it last had focused.
            item.forceActiveFocus(Qt.PopupFocusReason)
            if (item.activeFocusOnTab || holdsControl(item)) return
        }
        const first = firstControl(screen)
        if (first !== null) first.forceActiveFocus(Qt.PopupFocusReason)
    }
    // The first control inside `item` that Tab reaches (`item` itself if Tab stops on it), or null.
    function firstControl(item) {
        if (item === null) return null
        if (item.activeFocusOnTab && item.visible && item.enabled) return item
        const next = item.nextItemInFocusChain(true)
        return next !== null && contains(item, next) ? next : null
    }
    // Whether the active focus rests on `item` or on a control inside it that Tab reaches.
    function holdsControl(item) {
        if (!item.activeFocus) return false
        if (item.activeFocusOnTab) return true
        for (let i = 0; i < item.children.length; ++i) if (holdsControl(item.children[i])) return true
        return false
    }
    // Whether `item` is `outer` or lies inside it.
    function contains(outer, item) {
        for (let i = item; i; i = i.parent) if (i === outer) return true
        return false
    }
}
