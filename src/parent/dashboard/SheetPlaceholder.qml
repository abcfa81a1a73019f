import QtQuick
import QtQuick.Layouts
import Norvanta

// A sheet of the dashboard whose screen arrives with a later part of the application: its bar with
// "Close", and what the screen will be.
FocusScope {
    id: root
    focus: true
    property string screenName
    property string summary
    signal closeRequested()

    Rectangle { anchors.fill: parent; color: Theme.background }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        NavigationBar {
            Layout.fillWidth: true
            LinkButton {
                objectName: "closeSheetButton"
                anchors.verticalCenter: parent.verticalCenter
                focus: true
                text: "Close"
                onClicked: root.closeRequested()
            }
        }
        NotBuiltView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            screenName: root.screenName
            summary: root.summary
        }
    }
    Keys.onEscapePressed: root.closeRequested()
}
