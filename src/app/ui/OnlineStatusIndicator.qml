import QtQuick
import Norvanta

// A presence dot: green under a green halo while online, grey without a halo while offline.
Item {
    id: root
    property bool isOnline: false
    property real size: 10

    implicitWidth: isOnline ? size + 4 : size
    implicitHeight: implicitWidth

    Rectangle {
        objectName: "onlineDot"
        anchors.centerIn: parent
        width: root.size
        height: root.size
        radius: width / 2
        color: root.isOnline ? Colors.onlineGreen : Colors.neutralGray
    }
    Rectangle {
        objectName: "onlineHalo"
        anchors.centerIn: parent
        visible: root.isOnline
        width: root.size + 4
        height: root.size + 4
        radius: width / 2
        color: Colors.onlineGreen
        opacity: 0.3
    }
}
