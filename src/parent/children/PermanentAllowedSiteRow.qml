import QtQuick
import QtQuick.Layouts
import Norvanta

// An entry of the child's allowed list as a swipe row: a drag to the left uncovers "Remove";
// released past the threshold it asks for the removal and springs back. Space or Enter while the
// row has focus asks for the same removal.
Item {
    id: root
    property string domain
    property bool animated: true
    signal remove()

    implicitHeight: card.implicitHeight
    clip: true
    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: TextIsolation.oneLine(domain)
    Accessible.description: "Remove " + TextIsolation.isolatedName(domain)
    Accessible.focusable: true
    Accessible.onPressAction: controller.activate()
    Keys.onPressed: (event) => {
        if (!Theme.pressKeys.includes(event.key)) return
        event.accepted = true
        if (!event.isAutoRepeat) controller.activate()
    }
    onActiveFocusChanged: if (activeFocus) FocusReveal.show(root)

    SwipeRowController {
        id: controller
        kind: SwipeRowController.PermanentAllowedSite
        onActionRequested: root.remove()
    }

    Rectangle {
        anchors.fill: parent
        color: Colors.brandRed
        RowLayout {
            anchors.right: parent.right
            anchors.rightMargin: ChildrenTheme.stripLabelInset
            anchors.verticalCenter: parent.verticalCenter
            spacing: ChildrenTheme.smallSpacing
            PlainText {
                text: "Remove"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                font.weight: Font.Bold
                color: Theme.labelOnAccent
            }
            SymbolIcon { name: "xmark.circle.fill"; size: Theme.captionSize; color: Theme.labelOnAccent }
        }
    }
    // The card's tint is see-through, so an opaque backing keeps the strip hidden at rest.
    Rectangle {
        id: card
        objectName: "rowCard"
        width: root.width
        x: controller.offset
        implicitHeight: line.implicitHeight + 2 * ChildrenTheme.rowPadding
        color: Theme.dark ? Theme.chipFillDark : Theme.chipFillLight
        Behavior on x {
            enabled: root.animated && controller.animates
            NumberAnimation {
                duration: Motion.springDuration(controller.springResponse, controller.springDampingFraction)
                easing: Motion.spring(controller.springResponse, controller.springDampingFraction)
            }
        }
        // A click on the row does nothing: the row acts on a swipe (or a key) only.
        SwipeGesture {
            minimumDistance: controller.minimumDistance
            onMoved: (dx, dy) => controller.touchMoved(dx, dy)
            onReleased: (dx, dy) => controller.touchEnded(dx, dy)
            onCancelled: controller.cancelDrag()
        }
        Rectangle { anchors.fill: parent; color: Colors.opacity(Colors.brandGreen, ChildrenTheme.tintOpacity) }
        RowLayout {
            id: line
            anchors.fill: parent
            anchors.margins: ChildrenTheme.rowPadding
            spacing: ChildrenTheme.rowPadding
            SymbolIcon { name: "checkmark.circle.fill"; size: ChildrenTheme.rowSymbolSize; color: Colors.brandGreen }
            DomainText {
                objectName: "permanentDomain"
                Layout.fillWidth: true
                domain: root.domain
                font.family: Theme.fontFamily
                font.pixelSize: ChildrenTheme.rowSymbolSize
                font.weight: Font.Medium
                color: Theme.primaryText
            }
        }
    }
    // Inside the row, which clips everything beyond its edges (the card slides out of it), and
    // rounded so that the rounded corners of the list's box do not cut it.
    FocusRing { target: root; gap: -Theme.focusRingGap; cornerRadius: ChildrenTheme.boxRadius }
}
