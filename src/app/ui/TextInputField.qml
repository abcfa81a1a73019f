import QtQuick
import QtQuick.Controls.Basic as Basic
import Norvanta

// The one-line text field of every form. Filled with the input colour, with the focus ring outside
// it while it has the keyboard focus (the sign-in forms); `outlined` draws it on the card surface
// with a hairline border that turns into the focus colour instead (forms on a grey screen):
//     TextInputField { objectName: "deviceNameField"; Layout.fillWidth: true; outlined: true
//                      text: view.deviceName; placeholderText: "e.g., Emma's iPad"
//                      accessibleName: "Device Name (optional)"; onTextEdited: view.deviceName = text }
// `masked` hides the text. `placeholderFits` draws the placeholder smaller where the field is too
// narrow for all of it (down to the footnote size, then cut off), so that a sample at its end
// still shows; typed text keeps its size. Taking the focus scrolls it into view. Return does
// nothing here (a screen that wants it handles `accepted`). The typed text is always plain, but
// the style draws `placeholderText` in Qt's default format, which reads anything like HTML as
// markup: give it the screen's own words, never text from outside.
// With `escapeFocus` set, Escape in the field while it holds text ends the editing instead of going
// on to what holds the field (a sheet that would close and throw the text away): the text stays and
// the focus goes to `escapeFocus` (the control that acts on the text). An empty field lets Escape go
// on as before.
Basic.TextField {
    id: root
    property string accessibleName
    property bool masked: false
    property bool outlined: false
    property bool placeholderFits: false
    property Item escapeFocus: null
    readonly property color hintColor: outlined ? Theme.secondaryText : Colors.opacity(Theme.secondaryText, root.placeholderOpacity)
    readonly property color inputField: Theme.dark ? "#2C2C2E" : "#F2F2F7"
    // The placeholder's and the selection's share of their colours.
    readonly property real placeholderOpacity: 0.6
    readonly property real selectionOpacity: 0.3

    echoMode: masked ? TextInput.Password : TextInput.Normal
    passwordCharacter: "\u2022"
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    color: Theme.primaryText
    selectionColor: Colors.opacity(Colors.brandBlue, root.selectionOpacity)
    selectedTextColor: Theme.primaryText
    // The style's own placeholder cannot shrink to fit: a fitting one is drawn in its place.
    placeholderTextColor: placeholderFits ? "transparent" : hintColor
    padding: outlined ? Theme.fieldSpacing / 2 + Theme.labelSpacing / 2 : Theme.controlInset
    Accessible.name: accessibleName
    background: Rectangle {
        radius: Theme.fieldRadius
        color: root.outlined ? Theme.cardSurface : root.inputField
        border.width: !root.outlined ? 0 : root.activeFocus ? Theme.focusRingWidth : Theme.hairline
        border.color: root.activeFocus ? Theme.focusRing : Colors.opacity(Colors.neutralGray, Theme.dividerOpacity)
        // Shown however the field took the focus, the mouse included: typing goes there.
        FocusRing {
            target: root
            cornerRadius: Theme.fieldRadius
            shown: !root.outlined && root.activeFocus
        }
    }
    PlainText {
        objectName: "fittedPlaceholder"
        visible: root.placeholderFits && root.length === 0 && root.preeditText === ""
        x: root.leftPadding
        y: root.topPadding
        width: root.width - root.leftPadding - root.rightPadding
        height: root.height - root.topPadding - root.bottomPadding
        verticalAlignment: Text.AlignVCenter
        text: root.placeholderText
        font.family: root.font.family
        font.pixelSize: root.font.pixelSize
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Theme.footnoteSize
        elide: Text.ElideRight
        color: root.hintColor
        // The field's accessible name already says it.
        Accessible.ignored: true
    }
    onActiveFocusChanged: if (activeFocus) FocusReveal.show(root)
    Keys.onEscapePressed: (event) => {
        event.accepted = root.escapeFocus !== null && root.length > 0
        if (!event.accepted) return
        root.escapeFocus.forceActiveFocus(Qt.TabFocusReason)
        // A control that cannot take the focus leaves it to the next one Tab reaches.
        const next = root.activeFocus ? root.nextItemInFocusChain(true) : null
        if (next) next.forceActiveFocus(Qt.TabFocusReason)
    }
}
