import QtQuick
import QtQuick.Layouts
import Norvanta

// A device of the family that belongs to no child: pressing it links it. A drag to the left past
// the threshold uncovers "Delete" and asks for the deletion; the Delete key does the same while the
// row has focus.
Pressable {
    id: root
    property string name
    property string platformName
    property string iconName
    property bool isOnline: false
    property bool animated: true
    readonly property real linkStatusDotSize: 8
    signal deleteRequested()

    implicitHeight: line.implicitHeight + 1.5 * Theme.standardPadding
    accessibleName: TextIsolation.isolatedName(name) + ", " + TextIsolation.isolated(platformName)
    Accessible.description: "Press to link, Delete to remove from the family"
    clip: true
    // The rows fill a rounded card to its edges: the first and the last meet its corners. What the
    // row fills (the strip, the card's surface) and its focus ring, inside the row since the row
    // clips, are rounded like them so that nothing shows past those corners. The card's surface
    // keeps its leading edge while the card's content slides: it gives way on its trailing side.
    property real cornerRadius: ChildrenTheme.blockedCardRadius
    focusGap: -Theme.focusRingGap
    focusRadius: cornerRadius
    Keys.onDeletePressed: root.deleteRequested()

    SwipeRowController { id: controller; kind: SwipeRowController.PermanentAllowedSite; onActionRequested: root.deleteRequested() }

    // The strip shows only while the card moves; at rest the card is clear, so that the list's
    // rounded corners stay visible.
    Rectangle {
        anchors.fill: parent
        visible: card.x !== 0
        radius: root.cornerRadius
        color: Colors.brandRed
        PlainText {
            anchors.right: parent.right
            anchors.rightMargin: Theme.standardPadding
            anchors.verticalCenter: parent.verticalCenter
            text: "Delete"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            color: Theme.labelOnAccent
        }
    }
    Rectangle {
        objectName: "slidingSurface"
        width: Math.max(0, root.width + Math.min(0, card.x))
        height: root.height
        visible: card.x !== 0
        radius: root.cornerRadius
        color: Theme.cardSurface
    }
    Item {
        id: card
        objectName: "rowCard"
        width: root.width
        height: root.height
        x: controller.offset
        Behavior on x {
            enabled: root.animated && controller.animates
            NumberAnimation {
                duration: Motion.springDuration(controller.springResponse, controller.springDampingFraction)
                easing: Motion.spring(controller.springResponse, controller.springDampingFraction)
            }
        }
        // The row's press links the device: the card's tap stands in for it under the swipe.
        SwipeGesture {
            minimumDistance: controller.minimumDistance
            tapEnabled: root.enabled
            onMoved: (dx, dy) => controller.touchMoved(dx, dy)
            onReleased: (dx, dy) => controller.touchEnded(dx, dy)
            onCancelled: controller.cancelDrag()
            onTapped: root.clicked()
        }
        RowLayout {
            id: line
            anchors.fill: parent
            anchors.leftMargin: Theme.standardPadding
            anchors.rightMargin: Theme.standardPadding
            SymbolIcon {
                Layout.preferredWidth: ChildrenTheme.linkSymbolWidth
                Layout.minimumWidth: ChildrenTheme.linkSymbolWidth
                Layout.maximumWidth: ChildrenTheme.linkSymbolWidth
                horizontalAlignment: Text.AlignHCenter
                name: root.iconName
                size: Theme.bodySize
                color: Colors.brandBlue
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: ChildrenTheme.nameLineSpacing
                NameText {
                    objectName: "rowTitle"
                    Layout.fillWidth: true
                    name: root.name
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.primaryText
                }
                PlainText { text: root.platformName; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; color: Theme.secondaryText }
            }
            OnlineStatusIndicator { isOnline: root.isOnline; size: root.linkStatusDotSize }
        }
    }
}
