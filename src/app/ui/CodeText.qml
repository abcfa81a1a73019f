import QtQuick
import Norvanta

// A code or an address from outside (an enrolment or invitation code, an IP address, a DNS
// endpoint) as one line of characters: its line breaks and other control characters are dropped
// (TextIsolation.codeLine), and it breaks between any two characters, since a code has no words and
// a reader copies it character by character, so at any length it wraps inside its box. Give it a
// width; a code that fits stays on one line, at the leading edge of its box (a mirrored layout
// mirrors it). Its implicit width is the code's on one line, whatever its width, so a layout may
// give it min(that, the room there is) without a loop.
//     CodeText { Layout.fillWidth: true; code: state.dohEndpoint; font.pixelSize: Theme.captionSize }
PlainText {
    property string code

    text: TextIsolation.codeLine(code)
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.WrapAnywhere
}
