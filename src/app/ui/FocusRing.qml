import QtQuick
import Norvanta

// The keyboard focus indicator: an accent outline just outside its parent, shown while `target`
// (the parent, or the control the parent draws) has active focus. `cornerRadius` is the parent's
// own; the ring follows the same curve.
Rectangle {
    property Item target
    property real cornerRadius: 0
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -Theme.focusRingGap
    radius: cornerRadius + Theme.focusRingGap
    visible: target !== null && target.activeFocus
    color: "transparent"
    border.width: Theme.focusRingWidth
    border.color: Theme.focusRing
}
