import QtQuick
import Norvanta

// Eight spokes fading around a circle, stepping one spoke at a time; hidden while stopped.
Item {
    id: root
    property color color: Theme.secondaryText
    property real diameter: Theme.spinnerSize
    property bool running: false
    property int step: 0

    implicitWidth: diameter
    implicitHeight: diameter
    visible: running

    Repeater {
        model: Theme.spinnerSpokes
        Rectangle {
            required property int index
            x: (root.width - width) / 2
            y: 0
            width: root.diameter * Theme.spinnerSpokeWidth
            height: root.diameter * Theme.spinnerSpokeLength
            radius: width / 2
            color: root.color
            // The leading spoke is solid; the ones behind it fade.
            opacity: 1 - (((root.step - index) + Theme.spinnerSpokes) % Theme.spinnerSpokes) * Theme.spinnerSpokeFade
            transform: Rotation {
                origin.x: width / 2
                origin.y: root.diameter / 2
                angle: index * 360 / Theme.spinnerSpokes
            }
        }
    }

    NumberAnimation on step {
        from: 0
        to: Theme.spinnerSpokes
        duration: Theme.spinnerTurnDuration
        loops: Animation.Infinite
        running: root.running
    }
}
