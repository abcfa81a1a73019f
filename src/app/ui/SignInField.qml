import QtQuick
import QtQuick.Layouts
import Norvanta

// One input of the sign-in and account-creation forms: a label row (symbol and label) over a
// TextInputField. `secure` masks the text. The field carries `fieldName` as its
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
    readonly property real labelIconWidth: 20
    readonly property real labelSize: 12
    // The label's symbol keeps the body size while its text is small.
    readonly property real labelSymbolSize: 17
    // The person changed the text (not a change made through `text`).
    signal edited(string text)

    spacing: Theme.labelSpacing

    RowLayout {
        spacing: Theme.labelSpacing
        SymbolIcon {
            Layout.preferredWidth: root.labelIconWidth
            name: root.symbol
            size: root.labelSymbolSize
            color: Colors.brandBlue
        }
        PlainText {
            text: root.label
            font.family: Theme.fontFamily
            font.pixelSize: root.labelSize
            font.weight: Font.Medium
            color: Theme.secondaryText
        }
    }

    TextInputField {
        id: field
        objectName: root.fieldName
        Layout.fillWidth: true
        placeholderText: root.placeholder
        masked: root.secure
        inputMethodHints: root.inputMethodHints
        accessibleName: root.label
        Accessible.description: root.placeholder
        onTextEdited: root.edited(text)
    }
}
