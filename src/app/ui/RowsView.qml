import QtQuick
import Norvanta

// The rows of a list that stands among other content in a screen's scroll view: a view over the
// list's model (a ListView), laid out at its full height, that makes only the rows that come into
// view of `flickable` (and `reach` beyond its edges, so that Tab and a short scroll find the next
// row already made), and lets go of the rows scrolled far away. A list of a thousand sites costs
// what the few rows on screen cost.
//     RowsView { id: siteRows; width: parent.width; flickable: scroller; model: view.allowedDomainRows
//                spacing: 2; delegate: PermanentAllowedSiteRow { width: siteRows.width; domain: model.domain } }
// Without `flickable` every row is made.
//
// It answers like a Repeater to what watches the rows (RowRemovalFocus): `count`, `itemAt(index)`
// (null for a row not made), `itemAdded` and `itemRemoved(index, item)`, the latter while the row
// still stands, before the model takes it out. The model is a list model (an object), not an array.
Item {
    id: root
    property alias model: list.model
    property alias delegate: list.delegate
    property alias spacing: list.spacing
    property Flickable flickable: null
    // Half a screen, and some rows even before the scroll view is laid out (a screen just made).
    property real reach: flickable ? Math.max(flickable.height / 2, 400) : 0
    readonly property alias count: list.count
    readonly property alias view: list
    signal itemAdded(int index, Item item)
    signal itemRemoved(int index, Item item)

    function itemAt(index) { return list.itemAtIndex(index) }

    // The list's height, taken between its layouts (rows of different heights change the view's
    // guess of the rows not made as it makes and lets go of rows).
    implicitHeight: extent.extent
    RowsExtent { id: extent; view: list; flickable: root.flickable }

    // The part of the rows that the scroll view shows, widened by `reach`: the view makes the rows
    // there (through display margins, negative where rows lie out of sight; its own height is the
    // list's, so it never scrolls). The ends are not cut at the list's: rows that a change pushes
    // past its end of a moment ago are still in sight.
    function place() {
        let from = 0
        let to = height
        if (!flickable) {
            // Every row: the view's own height is the whole list.
            list.displayMarginBeginning = 0
            list.displayMarginEnd = 0
            return
        } else if (!visible) {
            to = 0
        } else {
            const top = mapFromItem(flickable, 0, 0).y
            from = Math.floor(top - reach)
            to = Math.ceil(top + flickable.height + reach)
        }
        list.displayMarginBeginning = -from
        list.displayMarginEnd = to - height
        Qt.callLater(extent.layOut)
    }

    // Whatever moves the rows against the scroll view: its scrolling and size, this item's size and
    // showing, and the place of every item between the two (content above that grows or shrinks).
    property var watched: []
    function watchPlace() {
        for (const item of watched) item.yChanged.disconnect(root.place)
        watched = []
        if (!flickable) return
        const stop = flickable.contentItem
        let item = root
        for (; item && item !== stop; item = item.parent) {
            item.yChanged.connect(root.place)
            watched.push(item)
        }
        // A view made inside a loader is put in its place once made: watch again then.
        if (!item) Qt.callLater(watchPlace)
        place()
    }
    onFlickableChanged: watchPlace()
    onParentChanged: Qt.callLater(watchPlace)
    onHeightChanged: place()
    onVisibleChanged: place()
    onReachChanged: place()
    Component.onCompleted: watchPlace()
    Component.onDestruction: {
        for (const item of watched) item.yChanged.disconnect(root.place)
    }
    Connections {
        target: root.flickable
        function onContentYChanged() { root.place() }
        function onHeightChanged() { root.place() }
    }

    // Tab follows the order of the rows in the item tree, which is the order they were made in: a
    // row made again above the others (scrolled back to) is put back in its place.
    ViewTabOrder { view: list }
    // Up, Down, Page Up, Page Down, Home and End go from row to row, over rows not made yet.
    ListKeys { view: list; scroller: root.flickable; extent: extent }

    Connections {
        target: root.model
        ignoreUnknownSignals: true
        function onRowsAboutToBeRemoved(parent, first, last) {
            // Laid out before what the removal sets off next (RowRemovalFocus moving the focus on
            // to a row that took the removed one's place).
            Qt.callLater(root.layoutNow)
            for (let i = first; i <= last; ++i) {
                const item = list.itemAtIndex(i)
                if (item) root.itemRemoved(i, item)
            }
        }
        function onModelAboutToBeReset() {
            Qt.callLater(root.layoutNow)
            for (let i = 0; i < list.count; ++i) {
                const item = list.itemAtIndex(i)
                if (item) root.itemRemoved(i, item)
            }
        }
        function onRowsInserted(parent, first, last) { Qt.callLater(root.added, first) }
        function onModelReset() { Qt.callLater(root.added, 0) }
        // The view lays its rows out once a frame; the rows that a change brings stand at once, so
        // that what acts on them before the next frame (a key, a focus move) finds them.
        function onRowsMoved() { Qt.callLater(extent.layOut) }
    }
    function layoutNow() { extent.layOut() }
    function added(index) {
        extent.layOut()
        itemAdded(index, list.itemAtIndex(index))
    }

    ListView {
        id: list
        width: root.width
        height: root.height
        interactive: false
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        cacheBuffer: 0
        // Rows keep what they hold (a swipe, a confirmation) as long as they are made; none is
        // handed to another site.
        reuseItems: false
    }
}
