import QtQuick
import Norvanta

// A domain from outside (an activity row, an allowed or blocked site) on one line. A domain names
// its site at its end ("….example.com"), so a domain longer than the room given elides before
// that end, never at it: a parent always sees which site a row allows or blocks.
//     DomainText { Layout.fillWidth: true; domain: model.domain; font.pixelSize: Theme.bodySize }
PlainText {
    property string domain

    text: TextIsolation.oneLine(domain)
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.NoWrap
    maximumLineCount: 1
    elide: Text.ElideLeft
}
