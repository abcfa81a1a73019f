import QtQuick
import Norvanta

// The waiting cue of a list held still while the person aims at it, in a place of its own in the
// layout beside that list: the bar says how many changes wait behind the hold, and brings them in,
// by a click, Space or Enter on it, or the refresh key (F5, Ctrl+R) anywhere in its window. The bar
// shows only while something waits; its place keeps the bar's height (and `padding` above and
// below) whether or not it shows, so that its coming or going moves nothing and covers nothing the
// pointer aims at, and Tab reaches the bar where it stands, right beside the rows it speaks for:
//     WaitingChangesPlace { Layout.fillWidth: true; changes: view.waitingChanges; rows: activityCard
//                           onClicked: view.showWaitingChanges() }
// Outside the hold's focus area, name its `bar` as the hold's `waitingBar`, so that the keyboard
// focus on it keeps the hold (and the bar).
// Give `enabled: false` while the screen is covered, so that the key goes to what covers it.
// Beside a list long enough to put the place out of the scroll view it stands in, name that view as
// `scroller`: the bar then stands at the edge of the view nearest its place (see there).
//
// Reached by Tab, the bar goes once what waits has come in (by its own key, or by itself): the
// keyboard focus then goes back into the list the person was in, and the view stays where it is
// (the bar taking the focus scrolls the control that will take it over into view with it, so that
// the focus coming to it later moves nothing). That is the row of a list beside the bar that the
// focus was last on before the bar (a row says it is one with `isListRow: true`), if the changes
// left it there and in view; else the row of that list that took its place (the one standing
// nearest where it stood). With no such row (the focus came from elsewhere, or the list was left with none), the
// control named in `rows` takes it: the rows of a list that follows the bar (their first control
// takes the focus, the next control after the bar), or the control of a list above the bar that
// comes last before it. A list left with no row has the control that takes its place there (put it
// in `rows` after them), so that the next Tab goes on from the list, never from the window's start.
Item {
    id: root
    property int changes: 0
    // The item beside the bar that holds the list's control nearest it, or an array of items tried
    // in turn (a list whose last row takes it away names the empty state's control next); see
    // above.
    property var rows: null
    // Room kept above and below the bar, inside the place.
    property real padding: 0
    // The place's own ground, where something drawn past the edge of a list beside it must not show
    // through (the screen's background); none by default.
    property alias color: ground.color
    // Whether the keyboard focus was on the bar when the window last had a focus item: a window the
    // person has left for another has none, and gives the focus back to the bar on return. Cleared
    // as soon as the focus goes elsewhere (the person, an alert), which the move then leaves alone.
    property bool focusedLast: false
    // The row of a list beside the bar that the focus was last on, and the item its list's rows
    // stand in; forgotten when the focus leaves what holds the bar and its lists.
    property Item lastRow: null
    property Item lastRowList: null
    // Where that row stood in its list when the bar took the focus.
    property real lastRowY: 0
    // The scroll view the place stands in, for a place that a long list beside it can take out of
    // view: the bar then stands at the edge of the view nearest its place, `viewMargin` inside it,
    // over the rows there (the place stands over what follows it), so that what waits shows while
    // the list the person aims at holds. The place keeps its room, and nothing moves or scrolls to
    // show it. Over the control that has the keyboard focus in the view, the bar goes to the other
    // edge. None: the bar stays in its place.
    property Flickable scroller: null
    property real viewMargin: Theme.standardPadding / 2
    readonly property string waitingText: changes === 1 ? "1 change waiting" : changes + " changes waiting"
    readonly property alias bar: bar
    signal clicked()

    implicitHeight: bar.implicitHeight + 2 * padding
    z: scroller !== null ? 1 : 0

    Rectangle {
        id: ground
        anchors.fill: parent
        color: "transparent"
        visible: color.a > 0
    }

    TintedButton {
        id: bar
        objectName: "waitingChangesBar"
        y: root.padding
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.changes > 0
        text: root.waitingText + " · Show"
        accessibleName: "Show " + root.waitingText
        symbol: "arrow.clockwise"
        symbolSize: Theme.subheadlineSize
        fontSize: Theme.subheadlineSize
        radius: height / 2
        verticalPadding: Theme.controlInset / 2
        onClicked: root.clicked()

        // The tint is translucent: an opaque surface below it keeps what is behind it from showing
        // through.
        Rectangle {
            z: -1
            anchors.fill: parent
            radius: bar.radius
            color: Theme.cardSurface
            border.width: Theme.outlineWidth
            border.color: bar.tint
        }

        // A hidden control keeps the focus, and the next Tab would start at the window's first
        // control. The focus moves once the screen has settled: a list that went with the last row
        // shows its empty state's control only then, and a list makes the rows that came in on the
        // next turn of the event loop (so the move waits for the turn after it).
        onVisibleChanged: if (!visible && root.focusedLast) Qt.callLater(root.giveFocusOnceSettled)
        onActiveFocusChanged: {
            if (!activeFocus) return
            if (root.lastRow !== null) root.lastRowY = root.lastRow.y
            root.revealWithRows()
        }
    }

    Binding {
        target: bar
        property: "y"
        when: root.scroller !== null && bar.visible
        value: root.barYInView()
    }
    // Where the bar stands so as to show in the scroller's view: in its place when that shows, else
    // a margin inside the view's edge nearest it, and off the control that has the focus there.
    function barYInView() {
        const top = topInView()
        if (top === null) return padding
        const highest = viewMargin - top
        const lowest = scroller.height - viewMargin - bar.height - top
        const kept = Math.max(highest, Math.min(lowest, padding))
        const focused = focusInView()
        if (kept === padding || focused === null || FocusReturn.contains(bar, focused)) return kept
        const at = focused.mapToItem(scroller, 0, 0).y
        const covers = top + kept < at + focused.height && at < top + kept + bar.height
        return covers ? (kept === lowest ? highest : lowest) : kept
    }
    // How far below the top of the scroller's view the place stands, or null outside it. Read item
    // by item, so that a binding follows whatever moves the place (the view's content included).
    function topInView() {
        let top = 0
        for (let at = root; at !== null; at = at.parent) {
            if (at === scroller) return top
            top += at.y
        }
        return null
    }
    // The control in the scroller's view that has the keyboard focus, or null.
    function focusInView() {
        const focused = root.Window.activeFocusItem
        for (let at = focused; at !== null; at = at.parent) {
            if (at === scroller.contentItem) return focused
        }
        return null
    }

    function rowControls() {
        const candidates = Array.isArray(rows) ? rows : [rows]
        return candidates.map(item => FocusReturn.firstControl(item))
    }
    // The row of a list that holds `item`, or null.
    function listRowOf(item) {
        for (let at = item; at; at = at.parent) {
            if (at.isListRow === true) return at
        }
        return null
    }
    // Whether `item` shows whole in every scroll view that holds it, with the margin a control
    // that takes the focus is shown with (so that taking it scrolls nothing). A list laid out at
    // its full height scrolls nothing: its first row stands at its top edge, and shows.
    function showsWhole(item) {
        for (let at = item.parent; at; at = at.parent) {
            if (at.flickableDirection === undefined || at.contentHeight <= at.height) continue
            const place = item.mapToItem(at, 0, 0, item.width, item.height)
            if (place.y < Theme.standardPadding || place.y + place.height + Theme.standardPadding > at.height)
                return false
        }
        return true
    }
    // The row the focus was last on, while it still stands in its list, in view; else the row
    // that stands nearest the place it had there (the one that took its place).
    function rowToReturnTo() {
        if (lastRowList === null) return null
        if (lastRow !== null && lastRow.parent === lastRowList && lastRow.visible && showsWhole(lastRow))
            return lastRow
        let nearest = null
        const rows = lastRowList.children
        for (let i = 0; i < rows.length; ++i) {
            const row = rows[i]
            if (row.isListRow !== true || !row.visible) continue
            if (nearest === null || Math.abs(row.y - lastRowY) < Math.abs(nearest.y - lastRowY)) nearest = row
        }
        return nearest
    }
    function candidates() {
        const row = rowToReturnTo()
        return (row !== null ? [row] : []).concat(rowControls())
    }
    function giveFocusOnceSettled() { Qt.callLater(root.giveFocusToRows) }
    function giveFocusToRows() {
        if (bar.visible || !focusedLast) return
        focusedLast = false
        FocusReturn.moveTo(candidates(), Window.contentItem)
    }
    // The control that takes the focus from the bar in view, and the bar itself (when both do not
    // fit, the bar has the focus now).
    function revealWithRows() {
        const next = candidates().find(item => item !== null && item.visible)
        if (next) FocusReveal.show(next)
        FocusReveal.show(bar)
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            if (item === null) return
            root.focusedLast = FocusReturn.contains(bar, item)
            const row = root.listRowOf(item)
            if (row !== null && FocusReturn.contains(root.parent, row)) {
                root.lastRow = row
                root.lastRowList = row.parent
            } else if (!FocusReturn.contains(root.parent, item)) {
                root.lastRow = null
                root.lastRowList = null
            }
        }
    }

    // Both keys whatever the platform's refresh key is: a sequence named twice would make the
    // shortcut ambiguous, and it would then do nothing.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: bar.visible && bar.enabled
        onActivated: root.clicked()
    }
}
