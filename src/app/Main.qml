import QtQuick
import QtQuick.Controls

// The root window. Its page is a placeholder until the role routing replaces it.
ApplicationWindow {
    id: window
    width: 390
    height: 844
    visible: true
    title: "Norvanta"
    color: Theme.background

    Page {
        anchors.fill: parent
        background: Rectangle { color: Theme.background }

        Column {
            anchors.centerIn: parent
            spacing: 8

            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Norvanta"
                color: Theme.primaryText
                font.pixelSize: 34
                font.bold: true
            }
        }
    }
}
