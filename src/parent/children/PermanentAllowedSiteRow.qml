import QtQuick
import QtQuick.Layouts
import Norvanta

// An entry of the child's allowed list as a swipe row: a drag to the left uncovers "Remove";
// released past the threshold it asks for the removal and springs back. Space or Enter while the
// row has focus opens it with the strip's "Remove" button focused, which alone removes
// (SwipeStrip).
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
    Accessible.description: controller.isSwiped ? "Close" : "Show Remove"
    Accessible.focusable: true
    Accessible.onPressAction: strip.press()
    Keys.onPressed: (event) => strip.keyPressed(event)
    onActiveFocusChanged: if (activeFocus) FocusReveal.show(root)

    SwipeRowController {
        id: controller
        kind: SwipeRowController.PermanentAllowedSite
        onActionRequested: root.remove()
    }

    SwipeStrip {
        id: strip
        row: root
        controller: controller
        cardX: card.x
        color: Colors.brandRed
        trailing: true
        buttonWidth: -controller.swipeThreshold
        accessibleName: "Remove " + TextIsolation.isolatedName(root.domain)
        // Opened, the strip shows its button alone: the label keeps inside it.
        labelInset: controller.isSwiped ? -1 : ChildrenTheme.stripLabelInset
        label: RowLayout {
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
    // The card's tint is see-through, so an opaque backing keeps the strip from showing through it.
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
        Rectangle { anchors.fill: parent; color: Colors.opacity(Colors.brandGreen, ChildrenTheme.tintOpacity) }
        RowLayout {
            id: line
            anchors.fill: parent
            anchors.margins: ChildrenTheme.rowPadding
            // Opened by its key, the row keeps its domain where it stood, beside the strip's
            // button, rather than sliding it out of the row with the card.
            anchors.leftMargin: ChildrenTheme.rowPadding + (controller.openedByKey ? -card.x : 0)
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
