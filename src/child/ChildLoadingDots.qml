import QtQuick
import Norvanta

// Three dots, one lit at a time, advancing every 0.3 seconds on the main run loop while shown.
Row {
    id: root
    readonly property int animationPhase: phase.animationPhase
    spacing: Theme.dotSpacing

    LoadingDotsPhase {
        id: phase
        running: root.visible
        interval: Theme.dotStepDuration
    }
    Repeater {
        model: phase.dotCount
        Rectangle {
            required property int index
            objectName: "loadingDot" + index
            width: Theme.dotSize
            height: Theme.dotSize
            radius: width / 2
            color: Colors.brandBlue
            opacity: index === root.animationPhase ? 1 : Theme.dotDimOpacity
        }
    }
}
