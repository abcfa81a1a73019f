import QtQuick
import Norvanta

// Presents `sheet` from the bottom edge over a dimmed screen while `presented` is true, and
// slides it away when it turns false. A fresh sheet is made for every presentation. The sheet
// covers the window's full height and, like the screen it covers, keeps to `maxWidth` (centred)
// on a wide window. Dragging it down far enough, or Escape, asks for dismissal
// (`dismissRequested`); the owner clears its flag.
//
// Keyboard: the sheet's root should be a FocusScope with `focus: true` and give `focus: true` to
// its first field; it then has the focus as soon as it opens. A sheet opened from the keyboard
// that keeps the focus on itself rather than on a control gives it to its first control, so that
// the person (and a screen reader) sees where the keys now go. When the sheet goes, the focus
// returns to `returnFocusTo` (the control that opened it), or else to the control that had it before
// (FocusReturn tells the exceptions). A screen that reloads as the sheet goes, showing a loading
// view where its controls were, holds `settled` false meanwhile: the focus returns once the
// controls show again.
// The screen beneath must not take Tab while a sheet is up: bind its content's `enabled` to
// `!presented` of its presenters.
//
// A sheet named by file (`sheetFile`, with `sheetProperties` as a Loader's setSource takes them)
// instead of given as `sheet` has its types loaded when it is first presented rather than with the
// screen that holds the presenter. Such a sheet's own `closeRequested` or `dismissed` reaches its
// screen as `dismissRequested`, as a drag or Escape does; for its other signals the screen connects
// through `sheetItem`.
//
// A screen holds several presenters, most never used: the dimming and the sliding container are
// made at the first presentation (off screen, so that it slides in like every later one) and kept
// from then on.
Item {
    id: root
    property bool presented: false
    property Component sheet
    property string sheetFile
    property var sheetProperties: ({})
    property bool animated: true
    property real maxWidth: Theme.contentMaxWidth
    property Item returnFocusTo: null
    property bool settled: true
    // The screen the sheet covers, whose first control takes the focus back when nothing else can.
    property Item screen: parent
    readonly property Item sheetItem: stage.item ? stage.item.sheetItem : null
    readonly property real sheetDismissDistance: 120
    readonly property int sheetDuration: 350
    signal dismissRequested()

    anchors.fill: parent
    z: 500
    visible: presented || moving
    // True from a change of `presented` until the slide that follows it has finished; the sheet
    // stays made while it slides away.
    property bool moving: false
    property Item focusBefore: null
    // The control outside the sheet that last had the keyboard focus. Kept as the focus moves: the
    // screen beneath may turn disabled, and drop its focus, before this presenter learns that it
    // presents.
    property Item lastControl: null
    function noteFocus() {
        const item = Window.activeFocusItem
        if (item !== null && item.activeFocusOnTab && !FocusReturn.contains(root, item)) lastControl = item
    }
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() { root.noteFocus() }
    }
    Component.onCompleted: noteFocus()
    onPresentedChanged: {
        moving = animated
        if (presented) {
            returnsFocus = false
            focusBefore = returnFocusTo !== null ? returnFocusTo : lastControl !== null ? lastControl : Window.activeFocusItem
            stage.active = true
            stage.item.forceActiveFocus(Qt.PopupFocusReason)
            // Later: the bindings this change sets off make the sheet first.
            Qt.callLater(focusFirstControl)
        } else {
            // Later: the screen beneath turns enabled again by its own binding first.
            Qt.callLater(restoreFocus)
        }
    }
    function focusFirstControl() {
        const sheet = root.sheetItem
        if (!presented || sheet === null || !KeyboardUse.active) return
        const item = Window.activeFocusItem
        // Where the sheet put the focus itself (its first field), or an alert over it did, it stays.
        if (item !== null && (item.activeFocusOnTab || !FocusReturn.contains(sheet, item))) return
        const first = FocusReturn.firstControl(sheet)
        if (first !== null) first.forceActiveFocus(Qt.TabFocusReason)
    }
    function restoreFocus() {
        if (presented) return
        returnsFocus = !settled
        if (returnsFocus) return
        FocusReturn.giveBack(root, focusBefore, root.screen, Window.activeFocusItem)
        focusBefore = null
    }
    // True while the focus waits for the screen beneath to settle.
    property bool returnsFocus: false
    onSettledChanged: if (settled && returnsFocus) Qt.callLater(restoreFocus)
    // Escape belongs to this presenter only while its sheet is up; a closed presenter inside a
    // sheet leaves it to the sheet around it.
    Keys.onEscapePressed: event => {
        event.accepted = root.presented
        if (root.presented) root.dismissRequested()
    }
    Connections {
        target: root.sheetFile !== "" ? root.sheetItem : null
        ignoreUnknownSignals: true
        function onCloseRequested() { root.dismissRequested() }
        function onDismissed() { root.dismissRequested() }
    }

    // The dimming and the container, made closed and then bound to `presented`; no Loader, whose
    // own item every presenter would hold from the screen's opening on.
    OnDemand {
        id: stage
        active: false
        onItemChanged: if (item) item.up = Qt.binding(() => root.presented)

        // A focus scope that has the focus only while presented: the presenter is none, so a closed
        // one inside a sheet would otherwise hold the focus of the sheet around it, where no key
        // reaches a control.
        FocusScope {
            id: stageItem
            property bool up: false
            readonly property Item sheetItem: loader.item

            anchors.fill: parent
            focus: root.presented

            Rectangle {
                anchors.fill: parent
                color: Theme.sheetScrim
                opacity: stageItem.up ? 1 : 0
                Behavior on opacity { enabled: root.animated; NumberAnimation { duration: root.sheetDuration } }
                MouseArea { anchors.fill: parent; enabled: stageItem.up }
            }

            Item {
                id: container
                objectName: "sheetContainer"
                // A scrolled sheet's content never shows above its top edge.
                clip: true
                width: Theme.limitedWidth(parent.width, root.maxWidth)
                height: parent.height
                x: (parent.width - width) / 2
                y: (stageItem.up ? 0 : stageItem.height) + (dragHandler.active ? Math.max(0, dragHandler.translation.y) : 0)
                Behavior on y {
                    enabled: root.moving && !dragHandler.active
                    NumberAnimation {
                        duration: root.sheetDuration
                        easing.type: Easing.OutCubic
                        onRunningChanged: if (!running) root.moving = false
                    }
                }

                Loader {
                    id: loader
                    anchors.fill: parent
                    focus: true
                    active: stageItem.up || root.moving
                    sourceComponent: root.sheet
                    Component.onCompleted: if (root.sheetFile !== "") setSource(root.sheetFile, root.sheetProperties)
                }

                // Dragging the sheet down (where nothing else takes the touch) closes it.
                DragHandler {
                    id: dragHandler
                    target: null
                    xAxis.enabled: false
                    onActiveChanged: if (!active && translation.y > root.sheetDismissDistance) root.dismissRequested()
                }
            }
        }
    }
}
