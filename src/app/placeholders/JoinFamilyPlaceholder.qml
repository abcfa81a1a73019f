import QtQuick
import Norvanta

// In place of the join-family sheet until it is built: says so, and closes.
NotBuiltView {
    id: root
    objectName: "joinFamilyPlaceholder"
    focus: true
    property AuthState authState
    signal dismissed()

    screenName: "JoinFamilyView"
    summary: "Joining an existing family with an invitation code comes later."

    NotBuiltView.Action {
        objectName: "closeButton"
        focus: true
        text: "Close"
        onClicked: root.dismissed()
    }
}
