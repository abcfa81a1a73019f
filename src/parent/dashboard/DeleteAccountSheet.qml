import QtQuick
import QtQuick.Layouts
import Norvanta

// The password sheet of the account deletion: a masked field and "Delete My Account", red and
// enabled only while a password is typed; a progress line while the request runs.
FocusScope {
    id: root
    objectName: "deleteAccountSheet"
    focus: true
    property SettingsViewModel model
    property bool deleting: false
    readonly property real warningSymbolSize: 50

    Rectangle { anchors.fill: parent; color: Theme.background }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        SheetBar {
            Layout.fillWidth: true
            title: "Delete Account"
            leadingText: "Cancel"
            onLeadingClicked: root.model.cancelPasswordSheet()
        }
        AdaptiveContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                width: parent.width
                spacing: Theme.sectionSpacing
                Item { Layout.preferredHeight: Theme.sectionSpacing }
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "exclamationmark.triangle.fill"
                    size: root.warningSymbolSize
                    color: Colors.brandRed
                }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Confirm Account Deletion"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title2Size
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.standardPadding
                    Layout.rightMargin: Theme.standardPadding
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Enter your password to permanently delete your account. This cannot be undone."
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.secondaryText
                }
                TextInputField {
                    objectName: "deletePasswordField"
                    outlined: true
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.sectionSpacing
                    Layout.rightMargin: Theme.sectionSpacing
                    focus: true
                    masked: true
                    placeholderText: "Password"
                    accessibleName: "Password"
                    text: root.model ? root.model.deleteAccountPassword : ""
                    onTextEdited: root.model.deleteAccountPassword = text
                }
                RowLayout {
                    objectName: "deletingIndicator"
                    visible: root.deleting
                    Layout.alignment: Qt.AlignHCenter
                    Layout.margins: Theme.standardPadding
                    spacing: Theme.labelSpacing
                    ActivityIndicator { isAnimating: parent.visible }
                    PlainText {
                        text: "Deleting account..."
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.bodySize
                        color: Theme.secondaryText
                    }
                }
                GradientButton {
                    objectName: "deleteMyAccountButton"
                    visible: !root.deleting
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.sectionSpacing
                    Layout.rightMargin: Theme.sectionSpacing
                    colors: [Colors.brandRed]
                    text: "Delete My Account"
                    filled: root.model !== null && root.model.canDelete
                    enabled: filled
                    onClicked: root.model.deleteAccount()
                }
                Item { Layout.fillHeight: true }
            }
        }
    }
    Keys.onEscapePressed: root.model.cancelPasswordSheet()
}
