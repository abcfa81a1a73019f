import QtQuick
import Norvanta

// Keeps the keyboard focus in a list whose rows go away: a row a key press removes without a
// question (a site's remove button, an invitation's cancel button, a swipe row's Enter), and a row
// that a reload takes away while it holds the focus (a device unlinked after its question, a child
// deleted from its own screen). Once the removed row has left `rows`, the focus moves to the row
// that took its place (the next one, else the one before it, the nearest that is still there),
// else to `after`, the list's own add field or button, else to the window's first control: never
// nowhere. `after` may also name several controls, tried in turn: a list whose last row takes its
// own button away with it (the screen shows an empty state instead) names the empty state's
// control next. A list made afresh (a reset) that brings the row's key back gives the focus to the new
// row of that key.
//
// A row that a key press removes announces it with `removing(index)` before it asks for it: the
// list may hide behind a loading view before the row goes. Rows are told apart by a `rowKey`
// property that each delegate sets, so a list that makes all its rows afresh on every change still
// finds the neighbour among the new ones. While `settled` is false (the list reloads behind a
// loading view) the move waits. Only a removal that took the focus with it moves the focus: a row
// removed by a tap, or a focus that went elsewhere meanwhile (an error alert), is left alone; a
// removal that fails leaves its row, and so nothing moves.
Item {
    id: root
    // A Repeater, or a RowsView (which makes only the rows in view: a row not made is not there).
    property var rows
    // An item, or an array of items tried in turn.
    property var after
    property bool settled: true

    property string removedKey
    // The keys of the rows that may take the focus, in the order they are tried.
    property var candidateKeys: []
    // Whether the row announced its removal and is still there.
    property bool announced: false
    property bool waiting: false

    // The keys of the rows from `next` on, then of those from `previous` back, nearest first,
    // `gone` left out.
    function keysAround(next, previous, gone) {
        const keys = []
        for (let i = next; rows.itemAt(i) !== null; ++i) if (rows.itemAt(i) !== gone) keys.push(rows.itemAt(i).rowKey)
        for (let i = previous; i >= 0 && rows.itemAt(i) !== null; --i) if (rows.itemAt(i) !== gone) keys.push(rows.itemAt(i).rowKey)
        return keys
    }
    function removing(index) {
        const row = rows.itemAt(index)
        if (!row || !FocusReturn.contains(row, Window.activeFocusItem)) return
        removedKey = row.rowKey
        candidateKeys = keysAround(index + 1, index - 1, row)
        announced = true
        waiting = true
    }
    // The repeater has taken `row` out, which still stands in the window: the rows after it have
    // moved up by one (a reset keeps them all in place until the last is out).
    function removed(index, row) {
        if (!FocusReturn.contains(row, Window.activeFocusItem)) return
        removedKey = row.rowKey
        candidateKeys = [row.rowKey].concat(keysAround(index, index - 1, row))
        announced = false
        waiting = true
    }
    function rowWith(key) {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.rowKey === key) return row
        }
        return null
    }
    function settle() {
        if (!waiting || !settled || (announced && rowWith(removedKey) !== null)) return
        waiting = false
        // The focus fell back to a scope around the list (or to the view of a RowsView) when its
        // row went; anywhere else, the person (or an alert) has put it there.
        const current = Window.activeFocusItem
        if (current !== null && !FocusReturn.contains(current, rows) && current !== rows.view) return
        const candidates = candidateKeys.map(key => FocusReturn.firstControl(rowWith(key)))
        FocusReturn.moveTo(candidates.concat(Array.isArray(after) ? after : [after]), Window.contentItem)
    }
    onSettledChanged: Qt.callLater(settle)
    Connections {
        target: root.rows
        function onItemRemoved(index, item) {
            root.removed(index, item)
            Qt.callLater(root.settle)
        }
        function onItemAdded() { Qt.callLater(root.settle) }
    }
}
