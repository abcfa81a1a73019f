import QtQuick
import Norvanta

// The platform's on/off switch: a rounded track, tinted when on, with a white knob.
Item {
    id: root
    property bool checked: false
    property color tint: Colors.brandBlue
    property bool animated: true
    signal toggled()

    implicitWidth: Theme.switchWidth
    implicitHeight: Theme.switchHeight

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? root.tint : (Theme.dark ? Theme.switchTrackOffDark : Theme.switchTrackOffLight)
        Behavior on color { enabled: root.animated; ColorAnimation { duration: Theme.switchDuration } }
    }
    Rectangle {
        id: knob
        width: root.height - 2 * Theme.switchKnobInset
        height: width
        radius: width / 2
        y: Theme.switchKnobInset
        x: root.checked ? root.width - width - Theme.switchKnobInset : Theme.switchKnobInset
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.04)
        Behavior on x { enabled: root.animated; NumberAnimation { duration: Theme.switchDuration; easing.type: Easing.OutCubic } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.toggled()
    }
}
