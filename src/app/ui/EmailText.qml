import QtQuick
import Norvanta

// An e-mail address from outside on one line. Whose address it is shows in its domain: so an
// address longer than the room given gives up the end of its local part, before the "@", and keeps
// "@" and the domain whole: "maximilian.alexander.h…@example.com". Only a domain too wide for the
// room beside a "…" is shortened itself, as a DomainText shortens a domain, so that the site's own
// name at its end stays visible: "…@mail.acc…-0042.evil.example". Text without an "@" is shown as
// NameText shows a name: it elides at its end, and one of which no character can be seen (only
// invisible format characters, fillers or blanks) is written out as its code points, so that the
// row never reads empty. Assistive tools read the whole address.
//     EmailText { Layout.fillWidth: true; email: member.email; font.pixelSize: Theme.captionSize }
// Give it a width (`width`, anchors or Layout.fillWidth) or it grows with the address. It stands at
// its screen's leading edge unless given another `horizontalAlignment`; its parts read left to right
// in their own order whatever scripts they hold, as a domain's labels do.
PlainText {
    id: root
    property string email

    readonly property int at: email.lastIndexOf("@")
    // The local part on one line, as much of its start as one line could ever show; the whole text,
    // without an "@", as a name.
    readonly property string localPart: bounded(at < 0 ? TextIsolation.shownName(email) : TextIsolation.oneLine(email.slice(0, at)))
    // [what stands before the site's name, the site's name] of the domain, each on one line.
    readonly property var domainParts: DomainParts.split(at < 0 ? "" : email.slice(at + 1))
    readonly property string wholeDomain: at < 0 ? "" : "@" + domainParts[0] + domainParts[1]
    readonly property string ellipsis: "\u2026"
    // Shaping a line as a whole can come out a little wider than its pieces measured apart.
    readonly property real measureSlack: 1
    // What a shown line's first and last characters may draw past its sides, of any character it
    // may show: taken from what it is shortened to, the room would change with the shortening.
    readonly property var sideInk: TextInk.overhang(ellipsis + localPart + wholeDomain, font, true)
    readonly property real room: width - 2 * padding - sideInk.before - sideInk.after - measureSlack
    readonly property int longestLocalShown: 256

    FontMetrics { id: metrics; font: root.font }

    // A left-to-right mark first: a local part in a right-to-left script would otherwise set the
    // line's direction and put the domain before it.
    text: {
        root.font  // a new font measures anew
        return "\u200E" + shown()
    }
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    // Should the line still come out too wide, what goes is its beginning, never the domain.
    elide: Text.ElideLeft
    Accessible.name: localPart + wholeDomain

    function bounded(part) {
        if (part.length <= longestLocalShown) return part
        // Cut between characters, never inside a surrogate pair.
        const end = part.charCodeAt(longestLocalShown - 1) >= 0xD800 && part.charCodeAt(longestLocalShown - 1) <= 0xDBFF
                  ? longestLocalShown - 1 : longestLocalShown
        return part.slice(0, end) + ellipsis
    }

    function shown() {
        const whole = localPart + wholeDomain
        // Without a width of its own it shows all, and takes the width of that.
        if (room <= 0 || metrics.advanceWidth(whole) <= room) return whole
        if (at < 0) return metrics.elidedText(localPart, Qt.ElideRight, room)
        const domainWidth = metrics.advanceWidth(wholeDomain)
        if (domainWidth + metrics.advanceWidth(ellipsis) <= room)
            return metrics.elidedText(localPart, Qt.ElideRight, room - domainWidth) + wholeDomain
        // The domain shortened as a DomainText shortens one: what stands before the site's name
        // gives up its middle, and only a site name wider than all the room is shortened itself.
        const lead = ellipsis + "@"
        const leadWidth = metrics.advanceWidth(lead)
        const site = domainParts[1]
        const siteWidth = metrics.advanceWidth(site)
        if (leadWidth + siteWidth + metrics.advanceWidth(ellipsis) <= room)
            return lead + metrics.elidedText(domainParts[0], Qt.ElideMiddle, room - leadWidth - siteWidth) + site
        return lead + metrics.elidedText(site, Qt.ElideMiddle, room - leadWidth)
    }
}
