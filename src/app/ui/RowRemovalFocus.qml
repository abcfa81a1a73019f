import QtQuick
import Norvanta

// Keeps the keyboard focus in a list whose rows a key press removes without a question (a site's
// remove button, an invitation's cancel button, a swipe row's Enter). Once the removed row has
// left `rows`, the focus moves to the row that took its place (the next one, else the one before
// it), else to `after`, the list's own add field or button, else to the window's first control:
// never nowhere.
//
// A row announces its removal with `removing(index)` before it asks for it. Rows are told apart by
// a `rowKey` property that each delegate sets, so a list that makes all its rows afresh on every
// change still finds the neighbour among the new ones. While `settled` is false (the list reloads
// behind a loading view) the move waits. Only a removal that took the focus with it moves the
// focus: a row removed by a tap, or a focus that went elsewhere meanwhile (an error alert), is left
// alone; a removal that fails leaves its row, and so nothing moves.
Item {
    id: root
    property Repeater rows
    property Item after
    property bool settled: true

    property string removedKey
    property var neighbourKeys: []
    property bool waiting: false

    function removing(index) {
        const row = rows.itemAt(index)
        if (!row || !FocusReturn.contains(row, Window.activeFocusItem)) return
        removedKey = row.rowKey
        neighbourKeys = [index + 1, index - 1].filter(i => i >= 0 && i < rows.count).map(i => rows.itemAt(i).rowKey)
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
        if (!waiting || !settled || rowWith(removedKey) !== null) return
        waiting = false
        // The focus fell back to a scope around the list when its row went; anywhere else, the
        // person (or an alert) has put it there.
        const current = Window.activeFocusItem
        if (current !== null && !FocusReturn.contains(current, rows)) return
        const candidates = neighbourKeys.map(key => FocusReturn.firstControl(rowWith(key)))
        FocusReturn.moveTo(candidates.concat([after]), Window.contentItem)
    }
    onSettledChanged: Qt.callLater(settle)
    Connections {
        target: root.rows
        function onItemRemoved() { Qt.callLater(root.settle) }
        function onItemAdded() { Qt.callLater(root.settle) }
    }
}
