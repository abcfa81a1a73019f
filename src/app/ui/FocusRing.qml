import QtQuick
import Norvanta

// The keyboard focus indicator: an accent outline just outside its parent, shown while `target`
// (the parent, or the control the parent draws) has active focus and the keyboard is in use
// (KeyboardUse): a control that holds the focus as its screen opens shows no ring until a key is
// pressed, nor does one clicked with the mouse. `cornerRadius` is the parent's own; the ring
// follows the same curve. `gap` is how far outside the parent it runs; a negative gap draws it
// inside (for a control at the edge of a panel, like an alert's button).
Rectangle {
    property Item target
    property real cornerRadius: 0
    property real gap: Theme.focusRingGap
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -gap
    radius: Math.max(0, cornerRadius + gap)
    visible: target !== null && target.activeFocus && KeyboardUse.active
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
}
