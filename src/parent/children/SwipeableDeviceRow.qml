import QtQuick
import QtQuick.Layouts
import Norvanta

// A device of the child as a swipe row: a drag to the left past the threshold opens it, the card
// standing over the strip's "Unlink" button until a tap on the card, a drag back or the button
// closes it. The card's own remove button asks to unlink at once. With the keyboard, Space or
// Enter on the focused row opens it with "Unlink" focused, and closes it again (SwipeStrip); the
// screen's Escape closes an open row first, the focus on "Unlink" going back to the row. Escape
// during a drag gives the drag up first, wherever the focus is: the card goes back where the drag
// found it (closed, or open for a row that was open) and the lift that follows does nothing.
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
    // A row of a list that a waiting cue speaks for: the focus comes back to it from the cue.
    readonly property bool isListRow: true
    signal unlink()

    implicitHeight: card.implicitHeight
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: isolatedName + ", " + presenceText
    Accessible.description: controller.isSwiped ? "Close" : "Show Unlink"
    Accessible.focusable: true
    Accessible.onPressAction: strip.press()
    Keys.onPressed: (event) => strip.keyPressed(event)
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
        SwipeStrip {
            id: strip
            row: root
            controller: controller
            cardX: card.x
            color: Colors.brandRed
            radius: root.childDetailRowRadius
            trailing: true
            buttonWidth: root.unlinkButtonWidth
            buttonName: "unlinkStripButton"
            accessibleName: "Unlink " + root.isolatedName
            label: ColumnLayout {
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
