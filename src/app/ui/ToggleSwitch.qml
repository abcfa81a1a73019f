import QtQuick
import Norvanta

// The platform's on/off switch: a rounded track, tinted when on, with a white knob. On its own it
// is a control (Tab, Space, a tap emit `toggled`); inside a SwitchRow, which is the usual way to
// show one, the row takes focus and presses. It only reports: the owner flips `checked`.
Pressable {
    id: root
    property bool checked: false
    property color tint: Colors.brandBlue
    property bool animated: true
    signal toggled()

    accessibleRole: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    focusRadius: height / 2
    implicitWidth: Theme.switchWidth
    implicitHeight: Theme.switchHeight
    onClicked: root.toggled()

    Rectangle {
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? root.tint : (Theme.dark ? Theme.switchTrackOffDark : Theme.switchTrackOffLight)
        // The off track is pale; its outline keeps it visible on a white card.
        border.width: root.checked ? 0 : Theme.hairline
        border.color: Theme.dark ? Theme.switchTrackOutlineDark : Theme.switchTrackOutlineLight
        Behavior on color { enabled: root.animated; ColorAnimation { duration: Theme.switchDuration } }
    }
    Rectangle {
        id: knob
        width: root.height - 2 * Theme.switchKnobInset
        height: width
        radius: width / 2
        y: Theme.switchKnobInset
        x: root.checked ? root.width - width - Theme.switchKnobInset : Theme.switchKnobInset
        color: Theme.switchKnob
        border.width: Theme.switchKnobOutlineWidth
        border.color: Theme.switchKnobOutline
        Behavior on x { enabled: root.animated; NumberAnimation { duration: Theme.switchDuration; easing.type: Easing.OutCubic } }
    }
}
