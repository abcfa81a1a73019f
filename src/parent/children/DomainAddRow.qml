import QtQuick
import QtQuick.Layouts
import Norvanta

// A field for a domain and its "plus" button, which is enabled while the field holds any text
// (blanks included). Return in the field adds nothing; only the button adds. Escape in the field
// while it holds text keeps the text and moves the focus to the button; the next Escape goes on to
// the screen. The button is named by what it does: the placeholder without its sample ("Add allowed
// site").
RowLayout {
    id: root
    property alias text: field.text
    property string placeholder
    property color tint: Colors.brandGreen
    property string fieldName
    property string buttonName
    readonly property string actionName: placeholder.replace(/\s*\(.*\)\s*$/, "")
    readonly property alias input: field
    signal edited(string text)
    signal addRequested()

    TextInputField {
        id: field
        objectName: root.fieldName
        outlined: true
        Layout.fillWidth: true
        placeholderText: root.placeholder
        // A narrow column keeps the sample domain at the end of the placeholder in view.
        placeholderFits: true
        accessibleName: root.placeholder
        inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhUrlCharactersOnly
        onTextEdited: root.edited(text)
        escapeFocus: addButton
    }
    Pressable {
        id: addButton
        objectName: root.buttonName
        enabled: field.text !== ""
        implicitWidth: plus.implicitWidth
        implicitHeight: plus.implicitHeight
        focusRadius: width / 2
        accessibleName: root.actionName
        opacity: enabled ? 1 : ChildrenTheme.childDetailPlaceholderOpacity
        onClicked: root.addRequested()
        SymbolIcon { id: plus; anchors.centerIn: parent; name: "plus.circle.fill"; size: Theme.title2Size; color: root.tint }
    }
    // An added site empties the field, which disables the button that had the focus: the field
    // takes the focus back, ready for the next site.
    Connections {
        target: addButton
        function onActiveFocusChanged() {
            if (!addButton.activeFocus && !addButton.enabled) Qt.callLater(root.focusField)
        }
    }
    function focusField() { field.forceActiveFocus(Qt.OtherFocusReason) }
}
