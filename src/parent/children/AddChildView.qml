import QtQuick
import QtQuick.Layouts
import Norvanta

// The form that creates a child profile: a name and an optional birth year, then "Create Child
// Profile" (while a name with something visible is typed and no request is under way; the name is
// sent without the spaces and other invisible characters at its ends). The dashboard reloads its list
// whenever this sheet closes.
FocusScope {
    id: root
    objectName: "addChildView"
    focus: true
    property bool animated: true
    readonly property alias model: view
    signal closeRequested()
    signal childAdded()

    AddChildViewModel {
        id: view
        onChildAdded: root.childAdded()
        onDismissRequested: root.closeRequested()
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
    }
    component SectionText: PlainText {
        Layout.leftMargin: 2 * Theme.standardPadding
        Layout.rightMargin: 2 * Theme.standardPadding
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.footnoteSize
        color: Theme.secondaryText
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !view.showError
        SheetBar {
            Layout.fillWidth: true
            title: "Add Child"
            leadingText: "Cancel"
            onLeadingClicked: view.cancel()
        }
        SectionText {
            Layout.topMargin: Theme.standardPadding
            Layout.bottomMargin: ChildrenTheme.sectionHeaderSpacing
            text: "Child Information"
            font.capitalization: Font.AllUppercase
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: Theme.standardPadding
            Layout.rightMargin: Theme.standardPadding
            spacing: ChildrenTheme.cardSpacing
            TextInputField {
                objectName: "nameField"
                outlined: true
                focus: true
                Layout.fillWidth: true
                placeholderText: "Name"
                accessibleName: "Name"
                text: view.name
                onTextEdited: view.name = text
            }
            TextInputField {
                objectName: "birthYearField"
                outlined: true
                Layout.fillWidth: true
                placeholderText: "Birth Year (optional)"
                accessibleName: "Birth Year (optional)"
                inputMethodHints: Qt.ImhDigitsOnly
                text: view.birthYear
                onTextEdited: view.birthYear = text
            }
        }
        GradientButton {
            objectName: "createChildButton"
            Layout.fillWidth: true
            Layout.topMargin: 2 * Theme.standardPadding
            Layout.leftMargin: Theme.standardPadding
            Layout.rightMargin: Theme.standardPadding
            text: view.isLoading ? "Creating..." : "Create Child Profile"
            accessibleName: text
            filled: view.canCreate || view.isLoading
            enabled: view.canCreate
            busy: false
            onClicked: view.createChild()
            ActivityIndicator {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.leftMargin: Theme.standardPadding
                isAnimating: view.isLoading
                color: Theme.labelOnAccent
            }
        }
        SectionText {
            Layout.topMargin: ChildrenTheme.sectionHeaderSpacing
            text: "You can add a photo and link devices after creating the profile."
        }
        Item { Layout.fillHeight: true }
    }
    AlertBox {
        objectName: "addChildErrorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }
    Keys.onEscapePressed: view.cancel()
}
