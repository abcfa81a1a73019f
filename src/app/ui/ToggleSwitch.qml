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
    readonly property color switchTrackOff: Theme.dark ? "#39393D" : "#E9E9EA"
    readonly property color switchTrackOutline: Theme.dark ? "#545458" : "#AEAEB2"
    readonly property color switchKnob: "#FFFFFF"
    readonly property color switchKnobOutline: Qt.rgba(0, 0, 0, 0.04)
    readonly property real switchWidth: 51
    readonly property real switchHeight: 31
    readonly property real switchKnobInset: 2
    readonly property real switchKnobOutlineWidth: 0.5
    readonly property int switchDuration: 200
    signal toggled()

    accessibleRole: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    focusRadius: height / 2
    implicitWidth: root.switchWidth
    implicitHeight: root.switchHeight
    onClicked: root.toggled()

    Rectangle {
        objectName: "switchTrack"
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? root.tint : root.switchTrackOff
        // The off track is pale; its outline keeps it visible on a white card.
        border.width: root.checked ? 0 : Theme.hairline
        border.color: root.switchTrackOutline
        Behavior on color { enabled: root.animated; ColorAnimation { duration: root.switchDuration } }
    }
    Rectangle {
        id: knob
        width: root.height - 2 * root.switchKnobInset
        height: width
        radius: width / 2
        y: root.switchKnobInset
        x: root.checked ? root.width - width - root.switchKnobInset : root.switchKnobInset
        color: root.switchKnob
        border.width: root.switchKnobOutlineWidth
        border.color: root.switchKnobOutline
        Behavior on x { enabled: root.animated; NumberAnimation { duration: root.switchDuration; easing.type: Easing.OutCubic } }
    }
}
