import QtQuick
import Norvanta

// The keyboard focus indicator: an accent outline just outside its parent, shown while `target`
// (the parent, or the control the parent draws) has active focus. `cornerRadius` is the parent's
// own; the ring follows the same curve. `gap` is how far outside the parent it runs; a negative gap
// draws it inside (for a control at the edge of a panel, like an alert's button).
Rectangle {
    property Item target
    property real cornerRadius: 0
    property real gap: Theme.focusRingGap
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -gap
    radius: Math.max(0, cornerRadius + gap)
    visible: target !== null && target.activeFocus
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
}
