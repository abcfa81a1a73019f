import QtQuick

// The text of every screen: a Text that draws its `text` as the characters it holds. Qt's default
// format takes anything that looks like HTML for rich text, so a child's name "<b>Mia</b>" would
// draw bold and an `<img src=…>` in a device name or a service error would make the screen fetch
// that address. Screens use PlainText wherever they would write Text; a Text of their own in
// another format writes its own markup, and says so where it stands.
Text {
    textFormat: Text.PlainText
}
