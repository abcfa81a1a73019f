import QtQuick
import Norvanta

// Says, beside a list held still while the person aims at it, how many changes wait behind the
// hold, and brings them in: a click, Space or Enter on it, or the refresh key (F5, Ctrl+R) anywhere
// in its window. It shows only while something waits; give it a place of its own in the layout that
// keeps its height while it is hidden (WaitingChangesPlace), so that its coming moves nothing and
// covers nothing the pointer aims at, and Tab reaches it beside the rows it speaks for:
//     WaitingChangesPlace { Layout.fillWidth: true; changes: view.waitingChanges; rows: rowColumn
//                           onClicked: view.showWaitingChanges() }
// Outside the hold's focus area, name it as the hold's `waitingBar`, so that the keyboard focus on it
// keeps the hold (and the bar).
// Give `enabled: false` while the screen is covered, so that the key goes to what covers it.
//
// Reached by Tab, it goes once what waits has come in (by its own key, or by itself): the keyboard
// focus then goes to the first control in `rows`, the top of the list as it now stands, where the
// person reads on from what came in. A list left with no row has the control that follows its rows
// there (put it in `rows` after them), so that the next Tab goes on from the list, never from the
// window's start.
TintedButton {
    id: root
    property int changes: 0
    // The item that holds the list's rows, or an array of items tried in turn (a list whose last
    // row takes it away names the empty state's control next); see above.
    property var rows: null
    // Whether the keyboard focus was on the bar when the window last had a focus item: a window the
    // person has left for another has none, and gives the focus back to the bar on return. Cleared
    // as soon as the focus goes elsewhere (the person, an alert), which the move then leaves alone.
    property bool focusedLast: false
    readonly property string waitingText: changes === 1 ? "1 change waiting" : changes + " changes waiting"
    readonly property real barMargin: Theme.standardPadding

    objectName: "waitingChangesBar"
    visible: changes > 0
    z: 10
    text: waitingText + " · Show"
    accessibleName: "Show " + waitingText
    symbol: "arrow.clockwise"
    symbolSize: Theme.subheadlineSize
    fontSize: Theme.subheadlineSize
    radius: height / 2
    verticalPadding: Theme.controlInset / 2
    anchors.bottomMargin: barMargin

    // The tint is translucent: an opaque surface below it keeps the rows under it from showing through.
    Rectangle {
        z: -1
        anchors.fill: parent
        radius: root.radius
        color: Theme.cardSurface
        border.width: Theme.outlineWidth
        border.color: root.tint
    }

    // A hidden control keeps the focus, and the next Tab would start at the window's first control.
    // The focus moves once the screen has settled: a list that went with the last row shows its
    // empty state's control only then.
    onVisibleChanged: if (!visible && focusedLast) Qt.callLater(giveFocusToRows)
    function giveFocusToRows() {
        if (visible || !focusedLast) return
        focusedLast = false
        const candidates = Array.isArray(rows) ? rows : [rows]
        FocusReturn.moveTo(candidates.map(item => FocusReturn.firstControl(item)), Window.contentItem)
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            if (item !== null) root.focusedLast = FocusReturn.contains(root, item)
        }
    }

    // Both keys whatever the platform's refresh key is: a sequence named twice would make the
    // shortcut ambiguous, and it would then do nothing.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: root.visible && root.enabled
        onActivated: root.clicked()
    }
}
