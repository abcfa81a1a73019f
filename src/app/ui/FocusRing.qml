import QtQuick
import Norvanta

// The keyboard focus indicator: an accent outline just outside its parent, shown while `target`
// (the parent, or the control the parent draws) has active focus and the keyboard is in use
// (KeyboardUse): a control that holds the focus as its screen opens shows no ring until a key is
// pressed, nor does one clicked with the mouse. `cornerRadius` is the parent's own; the ring
// follows the same curve. `gap` is how far outside the parent it runs; a negative gap draws it
// inside (for a control at the edge of a panel, like an alert's button). `shown` says when it
// shows where that differs (a field shows it however it took the focus); `z` stacks it among the
// parent's children.
// The outline ("focusRing") is made only while it shows: every control has a ring, and at most one
// of them shows.
OnDemand {
    id: ring
    property Item target
    property real cornerRadius: 0
    property real gap: Theme.focusRingGap
    property real z: 0
    property bool shown: target !== null && target.activeFocus && KeyboardUse.active
    active: shown

    Rectangle {
        objectName: "focusRing"
        z: ring.z
        anchors.fill: parent
        anchors.margins: -ring.gap
        radius: Math.max(0, ring.cornerRadius + ring.gap)
        color: "transparent"
        border.width: Theme.focusRingWidth
        border.color: Theme.focusRing
    }
}
