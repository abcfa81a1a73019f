import QtQuick
import QtQuick.Layouts
import Norvanta

// The line above an activity list that says what its rows are. While the list holds still under
// the person's aim and newer answers wait behind it, the rows are those of when it stopped, so the
// line says so instead of calling them the sites of the window now ("Held while you aim at it:
// sites visited until then."). The line keeps the height of the taller of its two texts, so that
// its change moves none of the rows below it, the one aimed at included.
//     HeldListCaption { rows: view.recentLogs; what: "sites visited"
//                       text: "Sites visited in the last 60 seconds will appear here." }
PlainText {
    id: root
    // The list model the line speaks for: it holds while it has `waitingChanges`.
    property var rows: null
    // What the rows are, in the held sentence ("sites visited", "sites blocked").
    property string what: "sites visited"
    // What the line says while the list is live.
    property string liveText
    // Said after either text (what a swipe on the rows does).
    property string after
    readonly property bool held: rows !== null && rows.waitingChanges > 0
    readonly property string heldText: "Held while you aim at it: " + what + " until then."

    function sentence(first) { return after.length > 0 ? first + " " + after : first }

    Layout.fillWidth: true
    Layout.minimumHeight: Math.max(implicitHeight, other.implicitHeight)
    wrapMode: Text.WordWrap
    verticalAlignment: Text.AlignTop
    font.family: Theme.fontFamily
    font.pixelSize: Theme.captionSize
    color: Theme.secondaryText
    text: sentence(held ? heldText : liveText)

    // The text not shown, laid out at the same width, for the height the line keeps.
    PlainText {
        id: other
        visible: false
        width: root.width
        wrapMode: root.wrapMode
        font: root.font
        text: root.sentence(root.held ? root.liveText : root.heldText)
    }
}
