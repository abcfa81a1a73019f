import QtQuick
import Norvanta

// Keeps the keyboard focus in a list whose rows go away: a row a key press removes without a
// question (a site's remove button, an invitation's cancel button, a swipe row's Enter), and a row
// that a reload takes away while it holds the focus (a device unlinked after its question, a child
// deleted from its own screen or elsewhere). Once the removed row has left `rows`, the focus moves
// to the row that took its place (the next one, else the one before it, the nearest that is still
// there), else to `after`, the list's own add field or button, else to the window's first control:
// never nowhere. `after` may also name several controls, tried in turn: a list whose last row takes
// its own button away with it (the screen shows an empty state instead) names the empty state's
// control next. A list made afresh (a reset) that brings the row's key back gives the focus to the
// new row of that key.
//
// A row that a key press removes announces it with `removing(index)` before it asks for it: the
// list may hide behind a loading view before the row goes. Rows are told apart by a `rowKey`
// property that each delegate sets, so a list that makes all its rows afresh on every change still
// finds the neighbour among the new ones. While `settled` is false (the list reloads behind a
// loading view) the move waits. Only a removal that took the focus with it moves the focus: a row
// removed by a tap, or a focus that went elsewhere meanwhile (an error alert), is left alone; a
// removal that fails leaves its row, and so nothing moves.
//
// `rows` is a Repeater, a RowsView, or a ListView that scrolls by itself and makes only the rows in
// view. A ListView names every row's key in `keys`, in order (its rows not made have no `rowKey` to
// read): the row that takes the focus is brought into view and made.
Item {
    id: root
    // A Repeater, or a RowsView (which makes only the rows in view: a row not made is not there),
    // or a ListView with `keys`.
    property var rows
    // Every row's key, in order, for a ListView: its rows not made have no `rowKey` to read.
    property var keys: null
    // An item, or an array of items tried in turn.
    property var after
    property bool settled: true

    property string removedKey
    // The keys of the rows that may take the focus, in the order they are tried.
    property var candidateKeys: []
    // Whether the row announced its removal and is still there.
    property bool announced: false
    property bool waiting: false

    readonly property bool lazy: keys !== null
    // A view's row scrolled out of view is made still while it is the view's current one (the one
    // with the focus), but only `currentItem` gives it.
    function rowAt(index) {
        if (!lazy) return rows.itemAt(index)
        return rows.itemAtIndex(index) ?? (index === rows.currentIndex ? rows.currentItem : null)
    }

    // The keys of the rows from `next` on, then of those from `previous` back, nearest first,
    // `gone` left out.
    function keysAround(next, previous, gone) {
        if (lazy) {
            const before = keys.slice(0, Math.max(0, previous + 1)).reverse()
            return keys.slice(next).concat(before).filter(key => key !== gone.rowKey)
        }
        const found = []
        for (let i = next; rows.itemAt(i) !== null; ++i) if (rows.itemAt(i) !== gone) found.push(rows.itemAt(i).rowKey)
        for (let i = previous; i >= 0 && rows.itemAt(i) !== null; --i) if (rows.itemAt(i) !== gone) found.push(rows.itemAt(i).rowKey)
        return found
    }
    function removing(index) {
        const row = rowAt(index)
        if (!row || !FocusReturn.contains(row, Window.activeFocusItem)) return
        removedKey = row.rowKey
        candidateKeys = keysAround(index + 1, index - 1, row)
        announced = true
        waiting = true
    }
    // `row` is on its way out of the list and still stands in the window. The rows after it in a
    // repeater have moved up by one (a reset keeps them all in place until the last is out); a
    // view's `keys` still stand as before the change (its model changes first).
    function removed(index, row) {
        if (!FocusReturn.contains(row, Window.activeFocusItem)) return
        removedKey = row.rowKey
        const at = lazy ? keys.indexOf(row.rowKey) : index
        candidateKeys = [row.rowKey].concat(keysAround(lazy ? at + 1 : at, at - 1, row))
        announced = false
        waiting = true
    }
    function removedFromView(first, last) {
        for (let i = first; i <= last; ++i) if (rowAt(i)) removed(i, rowAt(i))
    }
    function rowWith(key) {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row && row.rowKey === key) return row
        }
        return null
    }
    function hasRow(key) { return lazy ? keys.includes(key) : rowWith(key) !== null }
    // The rows of the candidate keys that are still there; of a view, only the first, brought into
    // view and so made.
    function candidateRows() {
        if (!lazy) return candidateKeys.map(rowWith)
        const index = keys.indexOf(candidateKeys.find(key => keys.includes(key)))
        if (index < 0) return []
        rows.positionViewAtIndex(index, ListView.Contain)
        return [rows.itemAtIndex(index)]
    }
    function settle() {
        if (!waiting || !settled || (announced && hasRow(removedKey))) return
        waiting = false
        // The focus fell back to a scope around the list (or to the view of a RowsView, or to the
        // row a ListView made current in the place of the one that went, not a control); anywhere
        // else, the person (or an alert) has put it there.
        const current = Window.activeFocusItem
        const fellBack = current === null || FocusReturn.contains(current, rows) || current === rows.view
            || (lazy && FocusReturn.contains(rows, current) && !current.activeFocusOnTab)
        if (!fellBack) return
        const candidates = candidateRows().map(row => FocusReturn.firstControl(row))
        FocusReturn.moveTo(candidates.concat(Array.isArray(after) ? after : [after]), Window.contentItem)
    }
    onSettledChanged: Qt.callLater(settle)
    Connections {
        target: root.lazy ? null : root.rows
        function onItemRemoved(index, item) {
            root.removed(index, item)
            Qt.callLater(root.settle)
        }
        function onItemAdded() { Qt.callLater(root.settle) }
    }
    // A view's rows go with its model's: each, while it still stands, before the model takes it out.
    Connections {
        target: root.lazy ? root.rows.model : null
        ignoreUnknownSignals: true
        function onRowsAboutToBeRemoved(parent, first, last) { root.removedFromView(first, last) }
        function onModelAboutToBeReset() { root.removedFromView(0, root.rows.count - 1) }
        function onRowsRemoved() { Qt.callLater(root.settle) }
        function onRowsInserted() { Qt.callLater(root.settle) }
        function onModelReset() { Qt.callLater(root.settle) }
    }
}
