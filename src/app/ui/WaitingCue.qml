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
// (and the bar). Once the bar goes with the focus on it, the focus goes back to the control that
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
    // Room for the bar's label: the strip's width less the bar's own padding, symbol and margins.
    readonly property real labelRoom: width - 2 * Theme.standardPadding - 2 * bar.padding - bar.symbolSize - bar.spacing
    readonly property alias bar: bar
    // While the bar has the focus: the control the focus came to it from, where it goes back to.
    readonly property Item focusReturnsTo: bar.activeFocus ? handback.before : null
    signal clicked()

    implicitHeight: bar.implicitHeight + 2 * padding

    Rectangle {
        id: ground
        anchors.fill: parent
        color: "transparent"
        visible: color.a > 0
    }

    TintedButton {
        id: bar
        objectName: "waitingChangesBar"
        y: root.padding
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.changes > 0
        text: fullLabel.advanceWidth <= root.labelRoom ? root.labels[0]
            : namedLabel.text.length > 0 && namedLabel.advanceWidth <= root.labelRoom ? root.labels[1]
            : bareLabel.text.length > 0 && bareLabel.advanceWidth <= root.labelRoom ? root.labels[2]
            : root.labels[3]
        accessibleName: "Show " + root.waitingText
        symbol: "arrow.clockwise"
        symbolSize: Theme.subheadlineSize
        fontSize: Theme.subheadlineSize
        radius: height / 2
        verticalPadding: Theme.controlInset / 2
        // One height whichever form the label takes (the middle dot may come from a font of
        // another line height), so that the strip's room never changes.
        implicitHeight: Math.max(symbolSize, lineSample.implicitHeight) + 2 * verticalPadding
        onClicked: root.clicked()

        // The tint is translucent: an opaque surface below it keeps what is behind it from showing
        // through.
        Rectangle {
            z: -1
            anchors.fill: parent
            radius: bar.radius
            color: Theme.cardSurface
            border.width: Theme.outlineWidth
            border.color: bar.tint
        }
    }

    PlainText {
        id: lineSample
        visible: false
        font: fullLabel.font
        text: root.labels[0]
    }
    TextMetrics {
        id: fullLabel
        font.family: Theme.fontFamily
        font.pixelSize: bar.fontSize
        font.weight: bar.fontWeight
        text: root.labels[0]
    }
    TextMetrics {
        id: namedLabel
        font: fullLabel.font
        text: root.labels[1]
    }
    TextMetrics {
        id: bareLabel
        font: fullLabel.font
        text: root.labels[2]
    }

    FocusHandback {
        id: handback
        control: bar
        fallbacks: root.returnTo
        screen: root.Window.contentItem
    }

    // Both keys whatever the platform's refresh key is: a sequence named twice would make the
    // shortcut ambiguous, and it would then do nothing.
    Shortcut {
        sequences: ["F5", "Ctrl+R"]
        enabled: bar.visible && bar.enabled
        onActivated: root.clicked()
    }
}
