import QtQuick
import Norvanta

// The action strip behind a swipe row's card, with its one button, and the row's keys for it: one
// for every swipe row. Put it in the row under the card; the row hands it its keys:
//     Keys.onPressed: (event) => strip.keyPressed(event)
// - The strip is made when the card first moves off it or a key opens the row, and kept from then
//   on: a list of rows at rest makes none. It shows only while the card stands off rest.
// - Its button, at the edge the card uncovers (`trailing` for a row that opens to the left),
//   shows `label` and takes presses only while the row is open; pressed, it gives the focus to the
//   row and runs the controller's `actFromStrip` (the row closes, then acts).
// - Space, Return or Enter on the row opens it (the controller's `activate`) with the button
//   focused, so that one key never acts: a key meant for another row (the list reordered between
//   two presses) opens a strip that says what it would do. The same key on an open row closes it.
// - Escape comes through the screen's OpenThing.closeInnermostInside: the row closes like a tap
//   on its card, and a focus on the button goes back to the row, however the row closes.
// `controller` is the row's SwipeRowController; `cardX` is where its card stands now.
Loader {
    id: root
    required property Item row
    required property QtObject controller
    property real cardX: 0
    property color color
    property real radius: 0
    property bool trailing: false
    property real buttonWidth: 80
    property string buttonName: "stripButton"
    property string accessibleName
    // The button's label, at `labelInset` from the strip's edge, or centred in the button when
    // `labelInset` is below 0.
    property Component label
    property real labelInset: -1
    readonly property Item button: item ? item.button : null

    anchors.fill: parent
    active: controller.isSwiped || cardX !== 0 || item !== null
    OpenThing.open: controller.isSwiped
    OpenThing.focusArea: row
    OpenThing.onCloseRequested: controller.tapCard()

    function keyPressed(event) {
        if (!Theme.pressKeys.includes(event.key)) return
        event.accepted = true
        if (!event.isAutoRepeat) press()
    }
    // The row's key, or an assistive tool pressing the row.
    function press() {
        controller.activate()
        if (controller.isSwiped && button !== null) button.forceActiveFocus(Qt.TabFocusReason)
    }
    Connections {
        target: root.controller
        function onClosing() {
            if (root.item !== null && FocusReturn.contains(root.item, root.Window.activeFocusItem))
                root.row.forceActiveFocus(Qt.TabFocusReason)
        }
    }

    sourceComponent: Rectangle {
        readonly property alias button: button
        objectName: "actionStrip"
        visible: root.cardX !== 0 || root.controller.isSwiped
        radius: root.radius
        color: root.color
        Pressable {
            id: button
            objectName: root.buttonName
            x: root.trailing ? parent.width - width : 0
            width: root.buttonWidth
            height: parent.height
            enabled: root.controller.isSwiped
            accessibleName: root.accessibleName
            // Inside the button, at the row's clipped edge.
            focusGap: -Theme.focusRingGap
            focusRadius: root.radius
            onClicked: {
                root.row.forceActiveFocus(Qt.OtherFocusReason)
                root.controller.actFromStrip()
            }
            Loader {
                x: root.labelInset < 0 ? (parent.width - width) / 2
                    : root.trailing ? parent.width - width - root.labelInset : root.labelInset
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: root.label
            }
        }
    }
}
