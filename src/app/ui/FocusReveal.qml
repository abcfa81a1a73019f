pragma Singleton
import QtQuick
import Norvanta

// Scrolls a control that takes the keyboard focus into view: every scroll view that holds it moves
// just enough to show it with a margin. Pressable and the text fields call it; a control that
// takes focus some other way calls `show(item)` from its onActiveFocusChanged.
QtObject {
    function show(item) {
        for (let view = item.parent; view; view = view.parent) {
            if (view.flickableDirection === undefined || view.contentItem === undefined) continue
            const top = item.mapToItem(view.contentItem, 0, 0).y - Theme.standardPadding
            const bottom = top + item.height + 2 * Theme.standardPadding
            const highest = Math.max(0, view.contentHeight - view.height)
            if (top < view.contentY) view.contentY = Math.max(0, top)
            else if (bottom > view.contentY + view.height) view.contentY = Math.min(highest, bottom - view.height)
        }
    }
}
