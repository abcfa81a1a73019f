import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvanta

// One input of the sign-in and account-creation forms: a label row (symbol and label) over a
// rounded one-line field. `secure` masks the text. The field carries `fieldName` as its
// objectName, so tests and assistive tools find it, and `label` as its accessible name. Give the
// first field of a form `fieldFocus: true`: it has the focus when the form opens. Tab moves on to
// the next control; Return does nothing here (a screen that wants it handles `field.accepted`).
ColumnLayout {
    id: root
    property string symbol
    property string label
    property string placeholder
    property bool secure: false
    property int inputMethodHints: Qt.ImhNone
    property string fieldName
    property alias text: field.text
    readonly property alias field: field
    property alias fieldFocus: field.focus
    // The person changed the text (not a change made through `text`).
    signal edited(string text)

    spacing: Theme.labelSpacing

    RowLayout {
        spacing: Theme.labelSpacing
        SymbolIcon {
            Layout.preferredWidth: Theme.labelIconWidth
            name: root.symbol
            size: Theme.labelSymbolSize
            color: Colors.brandBlue
        }
        Text {
            text: root.label
            font.family: Theme.fontFamily
            font.pixelSize: Theme.labelSize
            font.weight: Font.Medium
            color: Theme.secondaryText
        }
    }

    TextField {
        id: field
        objectName: root.fieldName
        Layout.fillWidth: true
        padding: Theme.controlInset
        placeholderText: root.placeholder
        placeholderTextColor: Colors.opacity(Theme.secondaryText, Theme.placeholderOpacity)
        echoMode: root.secure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        inputMethodHints: root.inputMethodHints
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        color: Theme.primaryText
        selectionColor: Colors.opacity(Colors.brandBlue, Theme.selectionOpacity)
        selectedTextColor: Theme.primaryText
        Accessible.name: root.label
        Accessible.description: root.placeholder
        background: Rectangle {
            radius: Theme.fieldRadius
            color: Theme.inputField
            FocusRing {
                target: field
                cornerRadius: Theme.fieldRadius
            }
        }
        onTextEdited: root.edited(text)
        onActiveFocusChanged: if (activeFocus) FocusReveal.show(field)
    }
}
