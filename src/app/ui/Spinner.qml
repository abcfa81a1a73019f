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

    SpinnerSpokes {
        anchors.fill: parent
        diameter: root.diameter
        count: Theme.spinnerSpokes
        step: root.step
        color: root.color
        spokeWidth: Theme.spinnerSpokeWidth
        spokeLength: Theme.spinnerSpokeLength
        fade: Theme.spinnerSpokeFade
    }

    NumberAnimation on step {
        from: 0
        to: Theme.spinnerSpokes
        duration: Theme.spinnerTurnDuration
        loops: Animation.Infinite
        running: root.running
    }
}
