import QtQuick
import Norvanta

// Eight spokes fading around a circle, stepping one spoke at a time; hidden while stopped.
Item {
    id: root
    property color color: Theme.secondaryText
    property real diameter: 20
    property bool running: false
    property int step: 0

    implicitWidth: diameter
    implicitHeight: diameter
    visible: running

    Repeater {
        model: 8
        Rectangle {
            required property int index
            x: (root.width - width) / 2
            y: 0
            width: root.diameter * 0.12
            height: root.diameter * 0.3
            radius: width / 2
            color: root.color
            // The leading spoke is solid; the ones behind it fade.
            opacity: 1 - (((root.step - index) + 8) % 8) * 0.11
            transform: Rotation {
                origin.x: width / 2
                origin.y: root.diameter / 2
                angle: index * 45
            }
        }
    }

    NumberAnimation on step {
        from: 0
        to: 8
        duration: 800
        loops: Animation.Infinite
        running: root.running
    }
}
