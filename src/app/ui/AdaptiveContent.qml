import QtQuick
import Norvanta

// Keeps its content to a readable width on wide windows: where the window counts as a regular
// horizontal size class the content is at most `maxWidth` wide and centred; on compact windows it
// spans the full width. The content is laid out in `contentWidth`.
Item {
    id: root
    property real maxWidth: Theme.contentMaxWidth
    readonly property bool regular: width >= Theme.regularWidthThreshold
    readonly property real contentWidth: Theme.limitedWidth(width, maxWidth)
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        objectName: "adaptiveContentHolder"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.contentWidth
        height: root.height
    }
}
