import QtQuick
import QtQuick.Layouts
import Norvanta

// The text of every screen: a Text that draws its `text` as the characters it holds. Qt's default
// format takes anything that looks like HTML for rich text, so a child's name "<b>Mia</b>" would
// draw bold and an `<img src=…>` in a device name or a service error would make the screen fetch
// that address. Screens use PlainText wherever they would write Text; a Text of their own in
// another format writes its own markup, and says so where it stands.
// Its box holds its ink: a script that stacks marks above or below the line (Tibetan, Thai, a
// letter under a tower of accents) draws past the ascent and descent of its face, and some faces
// draw a character past its advance, so the text pads its box by as much (TextInk.overhang) and the
// layout gives it that room, instead of drawing over the texts beside it. Ordinary text needs no
// padding. `padding` still pads every side; a text that sets its own `topPadding` (or another side)
// adds `inkOverhang.above` (`.below`, `.before`, `.after`) to it. A text that shows a part of a
// longer one and keeps the room of the whole (DomainText) sets `inkText` to the whole: its ink is
// then measured once, not again for each part it shows.
Text {
    textFormat: Text.PlainText
    property string inkText: text
    readonly property var inkOverhang: TextInk.overhang(inkText, font, wrapMode !== Text.NoWrap)
    topPadding: padding + inkOverhang.above
    bottomPadding: padding + inkOverhang.below
    leftPadding: padding + inkOverhang.before
    rightPadding: padding + inkOverhang.after

    // A layout sets a text's height, and an eliding Text of a set height takes no notice of a
    // padding that grows: it drops the line it no longer has room for, and draws nothing. A text
    // that overhangs its line asks its layout for the room its lines and padding take. Only such a
    // text gets the layout's attached properties, so the many that never overhang cost nothing.
    property bool inkRoomAsked: false
    function askInkRoom() {
        if (inkRoomAsked || (inkOverhang.above <= 0 && inkOverhang.below <= 0)) return
        inkRoomAsked = true
        Layout.minimumHeight = Qt.binding(() => topPadding + bottomPadding
                                          + inkOverhang.lineHeight * Math.max(1, lineCount))
    }
    onInkOverhangChanged: askInkRoom()
    Component.onCompleted: askInkRoom()
}
