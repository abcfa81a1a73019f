import QtQuick
import Norvanta

// Three dots, one lit at a time, advancing every 0.3 seconds while shown.
Row {
    id: root
    property real animationPhase: 0
    readonly property int litDot: Math.floor(animationPhase) % 3
    spacing: Theme.dotSpacing

    NumberAnimation on animationPhase {
        from: 0
        to: 3
        duration: 3 * Theme.dotStepDuration
        loops: Animation.Infinite
        running: root.visible
    }
    Repeater {
        model: 3
        Rectangle {
            required property int index
            width: Theme.dotSize
            height: Theme.dotSize
            radius: width / 2
            color: Colors.brandBlue
            opacity: index === root.litDot ? 1 : Theme.dotDimOpacity
        }
    }
}
