import QtQuick
import Norvanta

// A presence dot: green under a green halo while online, grey without a halo while offline.
Item {
    id: root
    property bool isOnline: false
    property real size: root.onlineDotSize
    // The default diameter, how much wider the halo is, the halo's opacity.
    readonly property real onlineDotSize: 10
    readonly property real onlineHaloGrowth: 4
    readonly property real onlineHaloOpacity: 0.3

    implicitWidth: isOnline ? size + root.onlineHaloGrowth : size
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
        width: root.size + root.onlineHaloGrowth
        height: width
        radius: width / 2
        color: Colors.onlineGreen
        opacity: root.onlineHaloOpacity
    }
}
