import QtQuick
import Norvanta

// Three dots, one lit at a time, advancing every 0.3 seconds on the main run loop while shown.
Row {
    id: root
    readonly property int animationPhase: phase.animationPhase
    readonly property real dotSize: 8
    readonly property real dotSpacing: 4
    readonly property real dotDimOpacity: 0.3
    readonly property int dotStepDuration: 300
    spacing: root.dotSpacing

    LoadingDotsPhase {
        id: phase
        running: root.visible
        interval: root.dotStepDuration
    }
    Repeater {
        model: phase.dotCount
        Rectangle {
            required property int index
            objectName: "loadingDot" + index
            width: root.dotSize
            height: root.dotSize
            radius: width / 2
            color: Colors.brandBlue
            opacity: index === root.animationPhase ? 1 : root.dotDimOpacity
        }
    }
}
