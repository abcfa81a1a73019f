import QtQuick
import Norvanta

// A name from outside (a child, a device, a member, a family, an account) on one line: its line
// breaks and other control characters are shown as spaces (TextIsolation.shownName) and a name
// longer than the room given elides at its end. A name none of whose characters can be seen (only
// fillers, blank spaces or invisible format characters) reads as "U+3164 (invisible name)", so its
// row is never empty and two such names read differently. Give it a width (`width`, anchors or
// Layout.fillWidth) or it grows with the name.
//     NameText { Layout.fillWidth: true; name: child.name; font.pixelSize: Theme.headlineSize }
// It stands where its screen puts its texts: at the leading edge (Text.AlignLeft, which a mirrored
// layout turns to the right), never where the name's own writing direction would take it, so a
// right-to-left name in a left-to-right screen stays beside its avatar. A centred name sets
// `horizontalAlignment: Text.AlignHCenter`. Assistive tools read the cleaned name.
PlainText {
    property string name

    text: TextIsolation.shownName(name)
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    elide: Text.ElideRight
}
