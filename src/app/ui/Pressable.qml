import QtQuick
import Norvanta

// The base of every control a person presses (buttons, link buttons, tappable cards, switch rows).
// It gives each one the same behaviour, so a screen never wires a bare MouseArea:
// - Tab reaches it in the order it stands in the screen's layout, scrolls it into view, and a
//   focus ring (`focusRadius` matches the control's corners; `focusGap` below 0 draws it inside)
//   shows while it has keyboard focus;
// - a tap, or Space / Enter / Return while focused, emits `clicked` (the key acts on release, so
//   holding it shows the pressed state like a held finger);
// - `pressed` is true while a finger or a key holds it, whether or not the press completes;
// - assistive tools read `accessibleName` with the role `accessibleRole` and can press it.
// Disabled (`enabled: false`) it takes neither focus nor presses. Derived controls draw their own
// look as children; `touchMargin` widens the touch area of small text buttons.
Item {
    id: root
    property string accessibleName
    property int accessibleRole: Accessible.Button
    property real focusRadius: 0
    property real focusGap: Theme.focusRingGap
    property real touchMargin: 0
    readonly property bool pressed: touch.pressed || keyHeld
    property bool keyHeld: false
    signal clicked()

    activeFocusOnTab: true
    Accessible.role: accessibleRole
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Keys.onPressed: (event) => {
        if (!Theme.pressKeys.includes(event.key)) return
        event.accepted = true
        if (!event.isAutoRepeat) root.keyHeld = true
    }
    Keys.onReleased: (event) => {
        if (!Theme.pressKeys.includes(event.key) || event.isAutoRepeat) return
        event.accepted = true
        if (root.keyHeld) { root.keyHeld = false; root.clicked() }
    }
    onActiveFocusChanged: activeFocus ? FocusReveal.show(root) : (keyHeld = false)

    MouseArea {
        id: touch
        objectName: "touchArea"
        anchors.fill: parent
        anchors.margins: -root.touchMargin
        enabled: root.enabled
        onClicked: root.clicked()
    }

    FocusRing {
        z: 100
        target: root
        cornerRadius: root.focusRadius
        gap: root.focusGap
    }
}
