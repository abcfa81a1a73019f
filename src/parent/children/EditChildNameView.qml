import QtQuick
import QtQuick.Layouts
import Norvanta

// The rename form: the child's name as it is now, "Save" (while the name has something visible in
// it) hands the text over as typed less the spaces and other invisible characters at its ends,
// "Cancel" closes without a word.
FocusScope {
    id: root
    objectName: "editChildNameView"
    focus: true
    property string currentName
    property bool animated: true
    readonly property alias model: view
    signal saved(string name)
    signal closeRequested()

    EditChildNameViewModel {
        id: view
        currentName: root.currentName
        onSaved: (name) => root.saved(name)
        onDismissRequested: root.closeRequested()
    }
    Component.onCompleted: view.appear()

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        SheetBar {
            Layout.fillWidth: true
            title: "Edit Name"
            leadingText: "Cancel"
            trailingText: "Save"
            trailingBold: true
            trailingEnabled: view.canSave
            onLeadingClicked: view.cancel()
            onTrailingClicked: view.save()
        }
        PlainText {
            Layout.topMargin: Theme.standardPadding
            Layout.leftMargin: 2 * Theme.standardPadding
            Layout.bottomMargin: ChildrenTheme.sectionHeaderSpacing
            text: "Child Name"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.footnoteSize
            font.capitalization: Font.AllUppercase
            color: Theme.secondaryText
        }
        TextInputField {
            objectName: "nameField"
            outlined: true
            focus: true
            Layout.fillWidth: true
            Layout.leftMargin: Theme.standardPadding
            Layout.rightMargin: Theme.standardPadding
            placeholderText: "Name"
            accessibleName: "Name"
            text: view.name
            onTextEdited: view.name = text
        }
        Item { Layout.fillHeight: true }
    }
    Keys.onEscapePressed: view.cancel()
}
