import QtQuick
import Norvanta

// Three dots, one lit at a time, advancing every 0.3 seconds while shown.
Row {
    id: root
    property real animationPhase: 0
    readonly property int litDot: Math.floor(animationPhase) % 3
    spacing: ChildTheme.dotSpacing

    NumberAnimation on animationPhase {
        from: 0
        to: 3
        duration: 3 * ChildTheme.dotStepDuration
        loops: Animation.Infinite
        running: root.visible
    }
    Repeater {
        model: 3
        Rectangle {
            required property int index
            width: ChildTheme.dotSize
            height: ChildTheme.dotSize
            radius: width / 2
            color: ChildTheme.blue
            opacity: index === root.litDot ? 1 : ChildTheme.dotDimOpacity
        }
    }
}
