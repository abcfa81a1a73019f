import QtQuick
import Norvanta

// The platform's on/off switch: a rounded track, tinted when on, with a white knob.
Item {
    id: root
    property bool checked: false
    property color tint: Colors.brandBlue
    property bool animated: true
    signal toggled()

    implicitWidth: SignInTheme.switchWidth
    implicitHeight: SignInTheme.switchHeight

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: root.checked ? root.tint : (Theme.dark ? SignInTheme.switchTrackOffDark : SignInTheme.switchTrackOffLight)
        Behavior on color { enabled: root.animated; ColorAnimation { duration: SignInTheme.switchDuration } }
    }
    Rectangle {
        id: knob
        width: root.height - 2 * SignInTheme.switchKnobInset
        height: width
        radius: width / 2
        y: SignInTheme.switchKnobInset
        x: root.checked ? root.width - width - SignInTheme.switchKnobInset : SignInTheme.switchKnobInset
        color: "white"
        border.width: 0.5
        border.color: Qt.rgba(0, 0, 0, 0.04)
        Behavior on x { enabled: root.animated; NumberAnimation { duration: SignInTheme.switchDuration; easing.type: Easing.OutCubic } }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.toggled()
    }
}
