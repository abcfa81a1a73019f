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

    // From the content's own extent each time it changes, as a Card does: the holder's childrenRect
    // measures from its topmost child rather than from the top, so content placed lower ended below
    // the container, and it need not follow a child that shrinks again.
    implicitHeight: extent(holder.children)
    function extent(items) {
        let most = 0
        for (let i = 0; i < items.length; ++i)
            most = Math.max(most, items[i].y + items[i].height)
        return most
    }

    Item {
        id: holder
        objectName: "adaptiveContentHolder"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.contentWidth
        height: root.height
    }
}
