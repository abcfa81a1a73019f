import QtQuick
import Norvanta

// Eight spokes fading around a circle, stepping one spoke at a time; hidden while stopped.
Item {
    id: root
    property color color: Theme.secondaryText
    property real diameter: Theme.spinnerSize
    property bool running: false
    property int step: 0
    // One turn, spokes as fractions of the diameter, the fade per spoke behind the
    // leading one.
    readonly property int spinnerTurnDuration: 800
    readonly property int spinnerSpokes: 8
    readonly property real spinnerSpokeWidth: 0.12
    readonly property real spinnerSpokeLength: 0.3
    readonly property real spinnerSpokeFade: 0.11

    implicitWidth: diameter
    implicitHeight: diameter
    visible: running

    SpinnerSpokes {
        anchors.fill: parent
        diameter: root.diameter
        count: root.spinnerSpokes
        step: root.step
        color: root.color
        spokeWidth: root.spinnerSpokeWidth
        spokeLength: root.spinnerSpokeLength
        fade: root.spinnerSpokeFade
    }

    NumberAnimation on step {
        from: 0
        to: root.spinnerSpokes
        duration: root.spinnerTurnDuration
        loops: Animation.Infinite
        running: root.running
    }
}
