import QtQuick
import Norvanta

// The waiting cue of the lists held still while the person aims at them: a strip of its own in the
// screen's chrome, below the content the lists scroll in, whose bar says how many changes wait and
// in which lists, and brings them in by a click, Space or Enter on it, or the refresh key (F5,
// Ctrl+R) anywhere in its window. The strip keeps its room whether or not anything waits, so that
// the bar's coming moves nothing and covers nothing; the bar shows only while something waits,
// which needs the aim on the lists, never on the strip. Tab reaches it after the content.
//     WaitingCue { Layout.fillWidth: true; changes: view.waitingChanges; where: view.waitingIn
//                  onClicked: view.showWaitingChanges() }
// Name its `bar` among the hold's keepers, so that the pointer or the focus on it keeps the hold
// (and the bar). The bar is made only while something waits (most screens open with nothing
// waiting, and keep nothing of it until then): `bar` is null meanwhile. Once the bar goes with the focus on it, the focus goes back to the control that
// had it before the bar, else to the first of `returnTo` that shows.
// Give `enabled: false` while the screen is covered, so that the key goes to what covers it.
Item {
    id: root
    property int changes: 0
    // The lists the changes wait in ("Devices"); empty where the screen has one list.
    property string where
    property var returnTo: []
    // Room kept above and below the bar, inside the strip.
    property real padding: Theme.standardPadding / 2
    // The strip's own ground, where something drawn past the edge of the content above it must not
    // show through (the screen's background); none by default.
    property alias color: ground.color
    readonly property string countText: changes === 1 ? "1 change waiting" : changes + " changes waiting"
    readonly property string waitingText: countText + (where.length > 0 ? " in " + where : "")
    // The label: the first of these that fits on one line. The whole sentence; where that does not
    // fit (a phone, two lists), the names with the bare number ("2 waiting in …"), then without the
    // "Show" that the bar's look and its symbol say already, so that the person still reads which
    // lists the changes wait in; where even that does not fit, the count alone. The accessible name
    // always says it whole.
    readonly property string namedText: where.length > 0 ? changes + " waiting in " + where : ""
    readonly property var labels: [waitingText + " · Show", namedText.length > 0 ? namedText + " · Show" : "",
                                   namedText, countText + " · Show"]
    readonly property font labelFont: Qt.font({ family: Theme.fontFamily, pixelSize: Theme.subheadlineSize,
                                                weight: Font.Medium })
    // The label's line as its text would lay it out, ink included, measured without making one: the
    // middle dot of every form may come from a font of another line height than the letters.
    readonly property var labelLine: TextInk.overhang(labels[0], labelFont, false)
    // The bar's height, one whichever form the label takes, and whether or not the bar is made: the
    // strip's room never changes.
    readonly property real barHeight: Math.max(labelFont.pixelSize, labelLine.lineHeight + labelLine.above + labelLine.below)
                                      + Theme.controlInset
    // The bar, while something waits (or while it still has the focus, until the focus is back
    // where it came from); else null.
    readonly property Item bar: barMaker.item
    // While the bar has the focus: the control the focus came to it from, where it goes back to.
    readonly property Item focusReturnsTo: bar !== null && bar.activeFocus ? handback.before : null
    signal clicked()

    implicitHeight: barHeight + 2 * padding

    Rectangle {
        id: ground
        anchors.fill: parent
        color: "transparent"
        visible: color.a > 0
    }

    OnDemand {
        id: barMaker
        // The bar that goes with the focus on it stays (hidden) until the focus is handed back:
        // taken out of the window with the focus, it would take the focus with it. (The bar is the
        // only child of the strip that takes the focus.)
        active: root.changes > 0 || root.Window.activeFocusItem?.parent === root

        TintedButton {
            id: bar
            objectName: "waitingChangesBar"
            // Room for the label: the strip's width less the bar's own padding, symbol and margins.
            readonly property real labelRoom: root.width - 2 * Theme.standardPadding - 2 * padding - symbolSize - spacing
            y: root.padding
            // Cleared as the bar is let go, its parent gone.
            anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
            visible: root.changes > 0
            text: fullLabel.advanceWidth <= labelRoom ? root.labels[0]
                : namedLabel.text.length > 0 && namedLabel.advanceWidth <= labelRoom ? root.labels[1]
                : bareLabel.text.length > 0 && bareLabel.advanceWidth <= labelRoom ? root.labels[2]
                : root.labels[3]
            accessibleName: "Show " + root.waitingText
            symbol: "arrow.clockwise"
            symbolSize: root.labelFont.pixelSize
            fontSize: root.labelFont.pixelSize
            fontWeight: root.labelFont.weight
            radius: height / 2
            verticalPadding: Theme.controlInset / 2
            implicitHeight: root.barHeight
            onClicked: root.clicked()

            // The tint is translucent: an opaque surface below it keeps what is behind it from
            // showing through.
            Rectangle {
                z: -1
                anchors.fill: parent
                radius: bar.radius
                color: Theme.cardSurface
                border.width: Theme.outlineWidth
                border.color: bar.tint
            }

            TextMetrics {
                id: fullLabel
                font: root.labelFont
                text: root.labels[0]
            }
            TextMetrics {
                id: namedLabel
                font: root.labelFont
                text: root.labels[1]
            }
            TextMetrics {
                id: bareLabel
                font: root.labelFont
                text: root.labels[2]
            }

            // Both keys whatever the platform's refresh key is: a sequence named twice would make
            // the shortcut ambiguous, and it would then do nothing.
            Shortcut {
                sequences: ["F5", "Ctrl+R"]
                enabled: bar.visible && bar.enabled
                onActivated: root.clicked()
            }
        }
    }

    FocusHandback {
        id: handback
        control: root.bar
        fallbacks: root.returnTo
        screen: root.Window.contentItem
    }
}
