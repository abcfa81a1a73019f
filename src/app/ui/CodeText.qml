import QtQuick
import Norvanta

// A code or an address from outside (an enrolment or invitation code, an IP address, a DNS
// endpoint): it breaks between any two characters, since a code has no words and a reader copies
// it character by character, so at any length it wraps inside its box. Give it a width; a code
// that fits stays on one line, at the leading edge of its box (a mirrored layout mirrors it).
//     CodeText { Layout.fillWidth: true; text: state.dohEndpoint; font.pixelSize: Theme.captionSize }
PlainText {
    horizontalAlignment: Text.AlignLeft
    wrapMode: Text.WrapAnywhere
}
