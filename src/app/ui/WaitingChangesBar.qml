import QtQuick
import Norvanta

// Says, over a list held still while the person aims at it, how many changes wait behind the hold,
// and brings them in: a click, Space or Enter on it, or the refresh key (F5, Ctrl+R) anywhere in its
// window. It floats over the foot of the rows' view rather than pushing them down, so that its
// coming moves nothing the pointer aims at (and the headers and buttons at the top stay clear), and
// shows only while something waits:
//     WaitingChangesBar { anchors.bottom: parent.bottom; anchors.horizontalCenter: parent.horizontalCenter
//                         changes: view.waitingChanges; onClicked: view.showWaitingChanges() }
// Give `enabled: false` while the screen is covered, so that the key goes to what covers it.
TintedButton {
    id: root
    property int changes: 0
    readonly property string waitingText: changes === 1 ? "1 change waiting" : changes + " changes waiting"
    readonly property real barMargin: Theme.standardPadding

    objectName: "waitingChangesBar"
    visible: changes > 0
    z: 10
    text: waitingText + " · Show"
    accessibleName: "Show " + waitingText
    symbol: "arrow.clockwise"
    symbolSize: Theme.subheadlineSize
    fontSize: Theme.subheadlineSize
    radius: height / 2
    verticalPadding: Theme.controlInset / 2
    anchors.bottomMargin: barMargin

    // The tint is translucent: an opaque surface below it keeps the rows under it from showing through.
    Rectangle {
        z: -1
        anchors.fill: parent
        radius: root.radius
        color: Theme.cardSurface
        border.width: Theme.outlineWidth
        border.color: root.tint
    }

    Shortcut {
        sequences: [StandardKey.Refresh]
        enabled: root.visible && root.enabled
        onActivated: root.clicked()
    }
}
