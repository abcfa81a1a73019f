import QtQuick
import QtQuick.Layouts
import Norvanta

// A site of DNS activity as a swipe row, shared by RecentActivityRow, BlockedSiteRow and
// AllowedSiteRow: the card over an action strip that a drag to the right uncovers. `kind` picks
// the row: RecentActivity and BlockedSite allow the site (not while it is already allowed),
// AllowedSite blocks it. Released past the threshold the row emits `acted` and springs back;
// Escape during the drag gives it up, the card springing back and nothing acting, not even the
// lift that follows. With the keyboard the row takes focus in the Tab order, and Space or Enter
// opens it with the strip's "Allow" or "Block" button focused; only that button acts (SwipeStrip).
// When the action succeeds, the card washes briefly in the strip's colour: the desktop's stand-in
// for the success haptic.
Item {
    id: root
    property int kind: SwipeRowController.RecentActivity
    property string domain
    property string relativeTime
    property bool wasBlocked: false
    property bool isAlreadyAllowed: false
    property bool animated: true
    // The desktop's stand-in for the success haptic: the wash over the control that
    // acted.
    readonly property real confirmationOpacity: 0.3
    readonly property int confirmationFadeDuration: 150
    readonly property real childDetailStatusCircleSize: 32
    readonly property real rowBadgeHorizontalPadding: 6
    readonly property real rowBadgeVerticalPadding: 2
    // A row of a list that a waiting cue speaks for: the focus comes back to it from the cue.
    readonly property bool isListRow: true
    signal acted()

    readonly property bool blocks: kind === SwipeRowController.AllowedSite
    readonly property color stripColor: blocks ? Colors.brandRed : Colors.brandGreen
    readonly property string actionWord: blocks ? "Block" : "Allow"
    readonly property bool showsRedIcon: kind === SwipeRowController.BlockedSite
        || (kind === SwipeRowController.RecentActivity && wasBlocked)
    readonly property string iconSymbol: kind === SwipeRowController.BlockedSite ? "nosign"
        : (showsRedIcon ? "xmark.circle.fill" : "checkmark.circle.fill")
    readonly property string badgeText: isAlreadyAllowed && kind !== SwipeRowController.AllowedSite
        ? (kind === SwipeRowController.BlockedSite ? "Now Allowed" : "Allowed")
        : (kind === SwipeRowController.RecentActivity && wasBlocked ? "Blocked" : "")
    readonly property bool badgeGreen: isAlreadyAllowed
    // The wash's opacity, kept on the row so that the wash is made only while it shows or fades.
    property real washOpacity: confirmation.shown ? confirmationOpacity : 0
    Behavior on washOpacity {
        enabled: root.animated
        NumberAnimation { duration: root.confirmationFadeDuration; easing.type: Easing.InOutQuad }
    }

    implicitHeight: card.implicitHeight
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: TextIsolation.isolatedName(domain) + ", " + relativeTime + (badgeText !== "" ? ", " + badgeText : "")
    Accessible.description: controller.isAlreadyAllowed ? "" : controller.isSwiped ? "Close" : "Show " + actionWord
    Accessible.focusable: true
    Accessible.onPressAction: strip.press()
    Keys.onPressed: (event) => strip.keyPressed(event)
    onActiveFocusChanged: if (activeFocus) FocusReveal.show(root)

    SwipeRowController {
        id: controller
        kind: root.kind
        isAlreadyAllowed: root.isAlreadyAllowed
        onActionRequested: { confirmation.expect(); root.acted() }
    }
    ActionConfirmation { id: confirmation }

    SwipeStrip {
        id: strip
        row: root
        controller: controller
        cardX: card.x
        color: root.stripColor
        buttonWidth: controller.swipeThreshold
        accessibleName: root.actionWord + " " + TextIsolation.isolatedName(root.domain)
        labelInset: ChildrenTheme.stripLabelInset
        label: RowLayout {
            spacing: ChildrenTheme.smallSpacing
            SymbolIcon {
                name: root.blocks ? "nosign" : "checkmark.circle.fill"
                size: Theme.captionSize
                color: Theme.labelOnAccent
            }
            PlainText {
                text: root.actionWord
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                font.weight: Font.Bold
                color: Theme.labelOnAccent
            }
        }
    }

    Rectangle {
        id: card
        objectName: "rowCard"
        width: root.width
        x: controller.offset
        implicitHeight: line.implicitHeight + 2 * ChildrenTheme.rowPadding
        color: Theme.cardSurface
        Behavior on x {
            enabled: root.animated && controller.animates
            NumberAnimation {
                duration: Motion.springDuration(controller.springResponse, controller.springDampingFraction)
                easing: Motion.spring(controller.springResponse, controller.springDampingFraction)
            }
        }
        // A click on the row does nothing: the row acts on a swipe (or its strip's button) only. A
        // click on the card of an open row closes it.
        SwipeGesture {
            minimumDistance: controller.minimumDistance
            tapEnabled: controller.isSwiped
            onTapped: controller.tapCard()
            onMoved: (dx, dy) => controller.touchMoved(dx, dy)
            onReleased: (dx, dy) => controller.touchEnded(dx, dy)
            onCancelled: controller.cancelDrag()
        }
        // The desktop's stand-in for the success haptic: the card washes in the action's colour,
        // under the row's content. Made only while it shows: a list has many rows, and one washes
        // now and then.
        OnDemand {
            active: root.washOpacity > 0
            Rectangle {
                objectName: "actionConfirmation"
                anchors.fill: parent
                color: root.stripColor
                opacity: root.washOpacity
            }
        }
        RowLayout {
            id: line
            z: 1  // over the wash, which comes last among the card's children when it is made
            anchors.fill: parent
            anchors.margins: ChildrenTheme.rowPadding
            spacing: ChildrenTheme.rowPadding
            Rectangle {
                implicitWidth: root.childDetailStatusCircleSize
                implicitHeight: root.childDetailStatusCircleSize
                radius: width / 2
                color: Colors.opacity(root.showsRedIcon ? Colors.brandRed : Colors.brandGreen, ChildrenTheme.tintOpacity)
                SymbolIcon {
                    anchors.centerIn: parent
                    name: root.iconSymbol
                    size: ChildrenTheme.rowSymbolSize
                    color: root.showsRedIcon ? Colors.brandRed : Colors.brandGreen
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: ChildrenTheme.nameLineSpacing
                DomainText {
                    objectName: "rowDomain"
                    Layout.fillWidth: true
                    domain: root.domain
                    font.family: Theme.fontFamily
                    font.pixelSize: ChildrenTheme.rowSymbolSize
                    font.weight: Font.Medium
                    color: Theme.primaryText
                }
                PlainText {
                    text: root.relativeTime
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption2Size
                    color: Theme.secondaryText
                }
            }
            // Made only for a row that has a word to show: most rows have none. It comes last in
            // the line, where it is made.
            OnDemand {
                active: root.badgeText !== ""
                Rectangle {
                    objectName: "rowBadge"
                    implicitWidth: badge.implicitWidth + 2 * root.rowBadgeHorizontalPadding
                    implicitHeight: badge.implicitHeight + 2 * root.rowBadgeVerticalPadding
                    radius: ChildrenTheme.boxRadius
                    color: Colors.opacity(root.badgeGreen ? Colors.brandGreen : Colors.brandRed, ChildrenTheme.tintOpacity)
                    RowLayout {
                        id: badge
                        anchors.centerIn: parent
                        spacing: ChildrenTheme.nameLineSpacing
                        SymbolIcon {
                            visible: root.badgeGreen
                            name: "checkmark"
                            size: Theme.caption2Size
                            color: Colors.brandGreen
                        }
                        PlainText {
                            text: root.badgeText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.caption2Size
                            color: root.badgeGreen ? Colors.brandGreen : Colors.brandRed
                        }
                    }
                }
            }
        }
    }
    // Inside the row, which clips everything beyond its edges (the card slides out of it), and
    // rounded so that the rounded corners of the list's box do not cut it.
    FocusRing { target: root; gap: -Theme.focusRingGap; cornerRadius: ChildrenTheme.boxRadius }
}
