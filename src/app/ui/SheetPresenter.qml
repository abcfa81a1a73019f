import QtQuick
import Norvanta

// Presents `sheet` from the bottom edge over a dimmed screen while `presented` is true, and
// slides it away when it turns false. A fresh sheet is made for every presentation. Dragging the
// sheet down far enough asks for dismissal (`dismissRequested`); the owner clears its flag.
Item {
    id: root
    property bool presented: false
    property Component sheet
    property bool animated: true
    readonly property Item sheetItem: loader.item
    signal dismissRequested()

    anchors.fill: parent
    z: 500
    visible: presented || moving
    // True from a change of `presented` until the slide that follows it has finished; the sheet
    // stays made while it slides away.
    property bool moving: false
    onPresentedChanged: moving = animated

    Rectangle {
        anchors.fill: parent
        color: Theme.sheetScrim
        opacity: root.presented ? 1 : 0
        Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.sheetDuration } }
        MouseArea { anchors.fill: parent; enabled: root.presented }
    }

    Item {
        id: container
        objectName: "sheetContainer"
        // A scrolled sheet's content never shows above its top edge.
        clip: true
        width: parent.width
        height: parent.height - Theme.sheetTopGap
        y: (root.presented ? Theme.sheetTopGap : root.height) + (dragHandler.active ? Math.max(0, dragHandler.translation.y) : 0)
        Behavior on y {
            enabled: root.moving && !dragHandler.active
            NumberAnimation {
                duration: Theme.sheetDuration
                easing.type: Easing.OutCubic
                onRunningChanged: if (!running) root.moving = false
            }
        }

        Loader {
            id: loader
            anchors.fill: parent
            active: root.presented || root.moving
            sourceComponent: root.sheet
        }

        // Dragging the sheet down (where nothing else takes the touch) closes it.
        DragHandler {
            id: dragHandler
            target: null
            xAxis.enabled: false
            onActiveChanged: if (!active && translation.y > Theme.sheetDismissDistance) root.dismissRequested()
        }
    }
}
