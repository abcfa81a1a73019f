import QtQuick
import QtQuick.Layouts
import Norvanta

// A domain from outside (an activity row, an allowed or blocked site) on one line. A domain names
// its site at its end: "accounts.google.com.secure-login-0042.evil.example" is evil.example, and
// what stands before that is whatever the site chose to put there. So the registrable part (the
// site's own name, records::registrableStart) is drawn whole, and a domain longer than the room
// given gives up the middle of what stands before it: "accounts.goo…-0042.evil.example". Only a
// site name wider than the whole room is shortened itself, in its middle, keeping its start and
// its end. Assistive tools read the whole domain.
//     DomainText { Layout.fillWidth: true; domain: model.domain; font.pixelSize: Theme.bodySize }
// Give it a width (`width`, anchors or Layout.fillWidth) or it grows with the domain. Like a name,
// it stands at its screen's leading edge; its labels read left to right in their own order
// whatever scripts they hold, as a domain does in an address bar.
PlainText {
    id: root
    property string domain

    // [what stands before the site's name, the site's name], each on one line.
    readonly property var parts: DomainParts.split(domain)
    readonly property string whole: parts[0] + parts[1]
    readonly property string ellipsis: "\u2026"
    // Shaping a line as a whole can come out a little wider than its pieces measured apart.
    readonly property real measureSlack: 1
    // What is shown is worked out from the room, so nothing that the room is made of may follow
    // what is shown, or each shortening would change the room and shorten again (Qt reports a
    // binding loop, and the line settles where the loop happened to stop). So: the ink's room is
    // that of the whole domain, not of the part shown (a letter under a tower of accents overhangs
    // its line, an ellipsis in its place does not); a layout is asked for the whole domain's width,
    // as a Text that elides asks for its whole text; and the whole domain is measured whole,
    // without the slack its pieces need, so that with no width of its own (its width follows what
    // it shows) it shows all.
    inkText: "\u200E" + whole
    readonly property real room: width - leftPadding - rightPadding
    Layout.preferredWidth: Math.ceil(metrics.advanceWidth(whole)) + leftPadding + rightPadding

    FontMetrics { id: metrics; font: root.font }

    // A left-to-right mark first: a domain whose first label is in a right-to-left script would
    // otherwise set the line's direction and turn the order of its labels around.
    text: {
        root.font  // a new font measures anew
        return "\u200E" + shown()
    }
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    // Should the line still come out too wide, what goes is its beginning, never the site's name.
    elide: Text.ElideLeft
    Accessible.name: whole

    function shown() {
        const head = parts[0]
        const site = parts[1]
        // Without a width of its own it shows all, and takes the width of that.
        if (root.room <= 0 || metrics.advanceWidth(root.whole) <= root.room) return root.whole
        const room = root.room - root.measureSlack
        const siteWidth = metrics.advanceWidth(site)
        const ellipsisWidth = metrics.advanceWidth(root.ellipsis)
        if (siteWidth + ellipsisWidth <= room)
            return metrics.elidedText(head, Qt.ElideMiddle, room - siteWidth) + site
        const shortened = metrics.elidedText(site, Qt.ElideMiddle, room - (head === "" ? 0 : ellipsisWidth))
        return (head === "" ? "" : root.ellipsis) + shortened
    }
}
