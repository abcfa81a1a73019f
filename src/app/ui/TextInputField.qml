import QtQuick
import QtQuick.Controls.Basic as Basic
import Norvanta

// The one-line text field of every form. Filled with the input colour, with the focus ring outside
// it while it has the keyboard focus (the sign-in forms); `outlined` draws it on the card surface
// with a hairline border that turns into the focus colour instead (forms on a grey screen):
//     TextInputField { objectName: "deviceNameField"; Layout.fillWidth: true; outlined: true
//                      text: view.deviceName; placeholderText: "e.g., Emma's iPad"
//                      accessibleName: "Device Name (optional)"; onTextEdited: view.deviceName = text }
// `masked` hides the text. Taking the focus scrolls it into view. Return does nothing here (a
// screen that wants it handles `accepted`). The typed text is always plain, but the style draws
// `placeholderText` in Qt's default format, which reads anything like HTML as markup: give it the
// screen's own words, never text from outside.
Basic.TextField {
    id: root
    property string accessibleName
    property bool masked: false
    property bool outlined: false

    echoMode: masked ? TextInput.Password : TextInput.Normal
    passwordCharacter: "\u2022"
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    color: Theme.primaryText
    selectionColor: Colors.opacity(Colors.brandBlue, Theme.selectionOpacity)
    selectedTextColor: Theme.primaryText
    placeholderTextColor: outlined ? Theme.secondaryText : Colors.opacity(Theme.secondaryText, Theme.placeholderOpacity)
    padding: outlined ? Theme.fieldSpacing / 2 + Theme.labelSpacing / 2 : Theme.controlInset
    Accessible.name: accessibleName
    background: Rectangle {
        radius: Theme.fieldRadius
        color: root.outlined ? Theme.cardSurface : Theme.inputField
        border.width: !root.outlined ? 0 : root.activeFocus ? Theme.focusRingWidth : Theme.hairline
        border.color: root.activeFocus ? Theme.focusRing : Colors.opacity(Colors.neutralGray, Theme.dividerOpacity)
        // Shown however the field took the focus, the mouse included: typing goes there.
        FocusRing {
            target: root
            cornerRadius: Theme.fieldRadius
            visible: !root.outlined && root.activeFocus
        }
    }
    onActiveFocusChanged: if (activeFocus) FocusReveal.show(root)
}
