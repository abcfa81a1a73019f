import QtQuick
import QtQuick.Layouts
import Norvanta

// A field for a domain and its "plus" button, which is enabled while the field holds any text
// (blanks included). Return in the field adds nothing; only the button adds.
RowLayout {
    id: root
    property alias text: field.text
    property string placeholder
    property color tint: Colors.brandGreen
    property string fieldName
    property string buttonName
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
    }
    Pressable {
        id: addButton
        objectName: root.buttonName
        enabled: field.text !== ""
        implicitWidth: plus.implicitWidth
        implicitHeight: plus.implicitHeight
        focusRadius: width / 2
        accessibleName: "Add " + root.placeholder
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
