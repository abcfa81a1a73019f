import QtQuick
import QtQuick.Layouts
import Norvanta

// The place of a waiting cue (WaitingChangesBar) in a column of a screen's content, beside the list
// it speaks for: it keeps the bar's height while nothing waits, so that the bar's coming or going
// moves nothing and covers nothing, and Tab reaches the bar where it stands among the lists.
//     WaitingChangesPlace { Layout.fillWidth: true; changes: view.waitingChanges; rows: activityCard
//                           onClicked: view.showWaitingChanges() }
Item {
    property alias changes: bar.changes
    // Where the focus goes once what waits has come in: see WaitingChangesBar.
    property alias rows: bar.rows
    readonly property alias bar: bar
    signal clicked()

    implicitHeight: bar.implicitHeight
    WaitingChangesBar {
        id: bar
        anchors.horizontalCenter: parent.horizontalCenter
        onClicked: parent.clicked()
    }
}
