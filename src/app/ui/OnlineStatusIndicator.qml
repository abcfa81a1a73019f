import QtQuick
import Norvanta

// A presence dot: green under a green halo while online, grey without a halo while offline.
Item {
    id: root
    property bool isOnline: false
    property real size: Theme.onlineDotSize

    implicitWidth: isOnline ? size + Theme.onlineHaloGrowth : size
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
        width: root.size + Theme.onlineHaloGrowth
        height: width
        radius: width / 2
        color: Colors.onlineGreen
        opacity: Theme.onlineHaloOpacity
    }
}
