import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvanta

// One input of the sign-in and account-creation forms: a label row (symbol and label) over a
// rounded one-line field. `secure` masks the text. The field carries `fieldName` as its
// objectName, so tests and assistive tools find it.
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
        placeholderTextColor: Colors.opacity(Theme.secondaryText, 0.6)
        echoMode: root.secure ? TextInput.Password : TextInput.Normal
        passwordCharacter: "\u2022"
        inputMethodHints: root.inputMethodHints
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        color: Theme.primaryText
        selectionColor: Colors.opacity(Colors.brandBlue, 0.3)
        selectedTextColor: Theme.primaryText
        background: Rectangle {
            radius: Theme.fieldRadius
            color: Theme.inputField
        }
        onTextEdited: root.edited(text)
    }
}
