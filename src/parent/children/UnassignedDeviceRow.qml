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
    accessibleName: TextIsolation.isolated(name) + ", " + TextIsolation.isolated(platformName)
    Accessible.description: "Press to link, Delete to remove from the family"
    clip: true
    // Inside the row, which clips everything beyond its edges (the card slides out of it).
    focusGap: -Theme.focusRingGap
    Keys.onDeletePressed: root.deleteRequested()

    SwipeRowController { id: controller; kind: SwipeRowController.PermanentAllowedSite; onActionRequested: root.deleteRequested() }

    // The strip shows only while the card moves; at rest the card is clear, so that the list's
    // rounded corners stay visible.
    Rectangle {
        anchors.fill: parent
        visible: card.x !== 0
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
        id: card
        width: root.width
        height: root.height
        x: controller.offset
        color: x !== 0 ? Theme.cardSurface : "transparent"
        Behavior on x {
            enabled: root.animated && controller.animates
            NumberAnimation {
                duration: Motion.springDuration(controller.springResponse, controller.springDampingFraction)
                easing: Motion.spring(controller.springResponse, controller.springDampingFraction)
            }
        }
        DragHandler {
            target: null
            dragThreshold: controller.minimumDistance
            grabPermissions: PointerHandler.CanTakeOverFromAnything | PointerHandler.ApprovesTakeOverByAnything
            property point last
            onTranslationChanged: {
                last = Qt.point(translation.x, translation.y)
                if (active) controller.touchMoved(translation.x, translation.y)
            }
            onActiveChanged: if (!active) controller.touchEnded(last.x, last.y)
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
                PlainText {
                    objectName: "rowTitle"
                    Layout.fillWidth: true
                    text: root.name
                    elide: Text.ElideRight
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
