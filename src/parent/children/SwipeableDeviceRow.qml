import QtQuick
import QtQuick.Layouts
import Norvanta

// A device of the child as a swipe row: a drag to the left past the threshold opens it, the card
// standing over the strip's "Unlink" button until a tap on the card, a drag back or the button
// closes it. The card's own remove button asks to unlink at once. With the keyboard, Space or
// Enter on the focused row opens and closes it, and Tab then reaches "Unlink"; Escape on the row or
// on "Unlink" closes the open row, the focus on the row, and goes no further (the screen stays).
// Escape during a drag gives the drag up first, wherever the focus is: the card goes back where
// the drag found it (closed, or open for a row that was open) and the lift that follows does
// nothing.
Item {
    id: root
    property string deviceId
    property string name
    property string presenceText
    property string iconName
    property bool isOnline: false
    property bool animated: true
    readonly property real childDetailDeviceRowSpacing: 16
    readonly property real childDetailDeviceSymbolWidth: 32
    readonly property real deviceStatusDotSize: 6
    readonly property real unlinkButtonWidth: 70
    readonly property real childDetailRowRadius: 8
    // The name as the row's sentences hold it.
    readonly property string isolatedName: TextIsolation.isolatedName(name)
    readonly property bool open: controller.isSwiped
    // A row of a list that a waiting cue speaks for: the focus comes back to it from the cue.
    readonly property bool isListRow: true
    signal unlink()

    // Closes the open row as a tap on its card does; the focus on "Unlink" goes back to the row.
    function close() {
        if (FocusReturn.contains(root, Window.activeFocusItem)) root.forceActiveFocus(Qt.TabFocusReason)
        controller.tapCard()
    }

    implicitHeight: card.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: isolatedName + ", " + presenceText
    Accessible.description: controller.isSwiped ? "Close" : "Show Unlink"
    Accessible.focusable: true
    Accessible.onPressAction: controller.activate()
    Keys.onPressed: (event) => {
        if (event.key === Qt.Key_Escape && root.open) {
            event.accepted = true
            root.close()
            return
        }
        if (!Theme.pressKeys.includes(event.key)) return
        event.accepted = true
        if (!event.isAutoRepeat) controller.activate()
    }
    onActiveFocusChanged: if (activeFocus) FocusReveal.show(root)

    SwipeRowController {
        id: controller
        kind: SwipeRowController.Device
        onActionRequested: root.unlink()
    }

    // Strip and card are cut to the row's rounded outline: the card slid open never reaches past
    // the row into the rest of the devices card, nor shows square corners there.
    RoundedBox {
        id: track
        objectName: "swipeTrack"
        anchors.fill: parent
        radius: root.childDetailRowRadius
        color: "transparent"
        outside: Theme.cardSurface

        // Hidden at rest, so that its red does not show around the card's rounded corners.
        Rectangle {
            anchors.fill: parent
            visible: card.x !== 0
            radius: root.childDetailRowRadius
            color: Colors.brandRed
            Pressable {
                objectName: "unlinkStripButton"
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                width: root.unlinkButtonWidth
                enabled: controller.isSwiped
                accessibleName: "Unlink " + root.isolatedName
                // Inside the button, at the row's clipped edge.
                focusGap: -Theme.focusRingGap
                focusRadius: root.childDetailRowRadius
                // The strip hides as the row closes: the row itself holds the focus while the
                // question is asked, so that the focus comes back to it.
                onClicked: {
                    root.forceActiveFocus(Qt.OtherFocusReason)
                    controller.unlinkFromStrip()
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 0
                    SymbolIcon {
                        Layout.alignment: Qt.AlignHCenter
                        name: "link.badge.plus"
                        size: Theme.title3Size
                        color: Theme.labelOnAccent
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Unlink"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.labelOnAccent
                    }
                }
            }
        }

        Rectangle {
            id: card
            objectName: "deviceCard"
            width: root.width
            x: controller.offset
            implicitHeight: line.implicitHeight + 2 * ChildrenTheme.rowPadding
            radius: root.childDetailRowRadius
            color: Theme.dark ? Theme.chipFillDark : Theme.chipFillLight
            Behavior on x {
                enabled: root.animated && controller.animates
                NumberAnimation {
                    duration: Motion.springDuration(controller.springResponse, controller.springDampingFraction)
                    easing: Motion.spring(controller.springResponse, controller.springDampingFraction)
                }
            }
            // A tap on the card closes an open row; the card's remove button keeps its own press.
            SwipeGesture {
                minimumDistance: controller.minimumDistance
                tapEnabled: true
                onMoved: (dx, dy) => controller.touchMoved(dx, dy)
                onReleased: (dx, dy) => controller.touchEnded(dx, dy)
                onCancelled: controller.cancelDrag()
                onTapped: controller.tapCard()
            }
            RowLayout {
                id: line
                anchors.fill: parent
                anchors.margins: ChildrenTheme.rowPadding
                spacing: root.childDetailDeviceRowSpacing
                SymbolIcon {
                    Layout.preferredWidth: root.childDetailDeviceSymbolWidth
                    Layout.minimumWidth: root.childDetailDeviceSymbolWidth
                    Layout.maximumWidth: root.childDetailDeviceSymbolWidth
                    horizontalAlignment: Text.AlignHCenter
                    name: root.iconName
                    size: Theme.title3Size
                    color: Colors.brandBlue
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: ChildrenTheme.nameLineSpacing
                    NameText {
                        objectName: "deviceName"
                        Layout.fillWidth: true
                        name: root.name
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineSize
                        color: Theme.primaryText
                    }
                    RowLayout {
                        spacing: ChildrenTheme.smallSpacing
                        OnlineStatusIndicator { isOnline: root.isOnline; size: root.deviceStatusDotSize }
                        PlainText {
                            text: root.presenceText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondaryText
                        }
                    }
                }
                RemoveSymbolButton {
                    objectName: "removeDeviceButton"
                    size: Theme.bodySize
                    accessibleName: "Unlink " + root.isolatedName
                    onClicked: root.unlink()
                }
            }
        }
    }
    FocusRing { target: root; cornerRadius: root.childDetailRowRadius }
}
