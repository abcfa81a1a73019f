import QtQuick
import Norvanta

// A sentence or title that holds text from outside (a service's message, an alert's title with a
// name in it, a set-up step): it wraps at word boundaries, and inside a word too long for its
// width, so one unbroken word of any length stays in its box. Give it a width. A sentence that
// must keep to a few lines sets `maximumLineCount`; its last line then elides. Like every text of
// the screen it starts at the leading edge (a mirrored layout mirrors it), whatever the writing
// direction of what it holds; a centred one sets `horizontalAlignment: Text.AlignHCenter`.
//     SentenceText { Layout.fillWidth: true; maximumLineCount: 3
//                    text: "Invited by " + TextIsolation.isolatedName(name) }
PlainText {
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.WrapAtWordBoundaryOrAnywhere
    // Only a sentence held to a number of lines elides; otherwise every line is shown.
    elide: maximumLineCount < unlimitedLines ? Text.ElideRight : Text.ElideNone
    readonly property int unlimitedLines: 2147483647
}
