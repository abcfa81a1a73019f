import QtQuick
import Norvanta

// Eight spokes fading around a circle, stepping one spoke at a time; hidden while stopped. One
// item, the painted spokes themselves: a spinner stands beside many a title and in every button
// that can wait, mostly stopped.
SpinnerSpokes {
    id: root
    property bool running: false
    // One turn; spokes as fractions of the diameter, the fade per spoke behind the leading one.
    readonly property int spinnerTurnDuration: 800
    color: Theme.secondaryText
    diameter: Theme.spinnerSize
    count: 8
    spokeWidth: 0.12
    spokeLength: 0.3
    fade: 0.11
    implicitWidth: diameter
    implicitHeight: diameter
    visible: running

    NumberAnimation on step {
        from: 0
        to: root.count
        duration: root.spinnerTurnDuration
        loops: Animation.Infinite
        running: root.running
    }
}
