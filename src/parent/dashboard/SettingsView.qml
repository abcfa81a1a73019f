import QtQuick
import QtQuick.Layouts
import Norvanta

// The parent's settings: the signed-in account, the family members, the colour scheme, the
// version, and deleting the account (confirmation, then the password sheet).
FocusScope {
    id: root
    objectName: "settingsView"
    focus: true
    property AuthState authState
    property AppearanceManager appearanceManager
    property bool animated: true
    readonly property alias model: view
    readonly property real settingsAvatarSize: 50
    readonly property real settingsIconWidth: 24
    signal closeRequested()

    SettingsViewModel {
        id: view
        authState: root.authState
        appearanceManager: root.appearanceManager
        onDismissRequested: root.closeRequested()
    }

    Rectangle { anchors.fill: parent; color: (Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !view.showDeleteAccountConfirmation && !view.showDeleteAccountPassword && !view.showDeleteError
                 && !view.showFamilyMembers

        SheetBar {
            Layout.fillWidth: true
            z: 2
            title: "Settings"
            trailingText: "Done"
            trailingBold: true
            onTrailingClicked: view.done()
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight
            boundsBehavior: Flickable.DragOverBounds

            AdaptiveContent {
                width: scroller.width
                implicitHeight: sections.implicitHeight
                ColumnLayout {
                    id: sections
                    x: Theme.standardPadding
                    width: parent.width - 2 * Theme.standardPadding
                    spacing: 0

                    SectionHeader { text: "Account" }
                    Group {
                        objectName: "accountCard"
                        RowLayout {
                            objectName: "accountRow"
                            Layout.fillWidth: true
                            Layout.margins: Theme.standardPadding
                            spacing: Theme.standardPadding
                            GradientBox {
                                implicitWidth: root.settingsAvatarSize
                                implicitHeight: root.settingsAvatarSize
                                cornerRadius: width / 2
                                colors: [Colors.brandBlue, Colors.brandBlueDeep]
                                InitialText {
                                    text: root.authState ? root.authState.initials : ""
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.headlineSize
                                    font.weight: Font.DemiBold
                                    color: Theme.labelOnAccent
                                }
                            }
                            // However long the name or e-mail, it elides in the room the avatar
                            // leaves: no width of its own to claim.
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 0
                                spacing: Theme.cardLineSpacing
                                NameText {
                                    objectName: "accountDisplayName"
                                    Layout.fillWidth: true
                                    name: root.authState ? root.authState.displayName : ""
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.headlineSize
                                    font.weight: Font.DemiBold
                                    color: Theme.primaryText
                                }
                                NameText {
                                    objectName: "accountEmail"
                                    Layout.fillWidth: true
                                    name: root.authState ? root.authState.email : ""
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.captionSize
                                    color: Theme.secondaryText
                                }
                            }
                        }
                    }

                    SectionHeader { text: "Family" }
                    Group {
                        Row {
                            objectName: "familyMembersRow"
                            symbol: "person.3.fill"
                            text: "Family Members"
                            chevron: true
                            onClicked: view.showFamilyMembers = true
                        }
                    }

                    SectionHeader { text: "Appearance" }
                    Group {
                        Repeater {
                            id: appearanceRows
                            model: view.appearanceModes
                            Row {
                                required property var modelData
                                required property int index
                                objectName: "appearance" + modelData.title
                                symbol: modelData.symbol
                                text: modelData.title
                                checked: root.appearanceManager !== null && root.appearanceManager.currentMode === modelData.mode
                                accessibleRole: Accessible.RadioButton
                                divider: index > 0
                                onClicked: view.chooseMode(modelData.mode)
                            }
                        }
                        ListKeys { view: appearanceRows }
                    }

                    SectionHeader { text: "About" }
                    Group {
                        RowLayout {
                            Layout.fillWidth: true
                            Layout.preferredHeight: Theme.settingsRowHeight
                            Layout.leftMargin: Theme.standardPadding
                            Layout.rightMargin: Theme.standardPadding
                            PlainText { text: "Version"; font.family: Theme.fontFamily; font.pixelSize: Theme.bodySize; color: Theme.primaryText }
                            Item { Layout.fillWidth: true }
                            PlainText { objectName: "versionText"; text: view.version; font.family: Theme.fontFamily; font.pixelSize: Theme.bodySize; color: Theme.secondaryText }
                        }
                    }

                    SectionHeader { text: "Account" }
                    Group {
                        Row {
                            id: deleteAccountRow
                            objectName: "deleteAccountRow"
                            symbol: "trash.fill"
                            text: "Delete Account"
                            tint: Colors.brandRed
                            textColor: Colors.brandRed
                            onClicked: view.requestAccountDeletion()
                        }
                    }
                    PlainText {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.labelSpacing
                        Layout.leftMargin: Theme.standardPadding
                        Layout.rightMargin: Theme.standardPadding
                        Layout.bottomMargin: Theme.sectionSpacing
                        wrapMode: Text.WordWrap
                        text: "Permanently deletes your account and all associated data including devices, policies, DNS logs, and family data. This action cannot be undone."
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.sectionHeaderSize
                        color: Theme.secondaryText
                    }
                }
            }
        }
    }

    SheetPresenter {
        presented: view.showDeleteAccountPassword
        animated: root.animated
        // Opened by the question that "Delete Account" asked.
        returnFocusTo: deleteAccountRow
        // Dragging the sheet away keeps the typed password; "Cancel" forgets it.
        onDismissRequested: view.showDeleteAccountPassword = false
        sheet: Component {
            DeleteAccountSheet {
                model: view
                deleting: view.isDeletingAccount
            }
        }
    }
    SheetPresenter {
        presented: view.showFamilyMembers
        animated: root.animated
        onDismissRequested: view.showFamilyMembers = false
        sheet: Component {
            FamilyMembersView {
                authState: root.authState
                animated: root.animated
                onCloseRequested: view.showFamilyMembers = false
            }
        }
    }

    AlertBox {
        objectName: "deleteAccountConfirmation"
        shown: view.showDeleteAccountConfirmation
        animated: root.animated
        title: "Delete Account?"
        message: "This will permanently delete your account and all associated data including devices, policies, DNS logs, and family data. This action cannot be undone."
        buttonText: "Continue"
        cancelText: "Cancel"
        destructive: true
        onAccepted: view.continueAccountDeletion()
        onCancelled: view.showDeleteAccountConfirmation = false
    }
    AlertBox {
        objectName: "deleteErrorAlert"
        shown: view.showDeleteError
        animated: root.animated
        title: "Error"
        message: view.deleteAccountError
        onAccepted: view.showDeleteError = false
    }
    Keys.onEscapePressed: view.done()

    component SectionHeader: PlainText {
        Layout.fillWidth: true
        Layout.topMargin: Theme.sectionSpacing
        Layout.bottomMargin: Theme.labelSpacing
        Layout.leftMargin: Theme.standardPadding
        text: ""
        font.family: Theme.fontFamily
        font.pixelSize: Theme.sectionHeaderSize
        font.capitalization: Font.AllUppercase
        color: Theme.secondaryText
    }
    component Group: Card {
        Layout.fillWidth: true
        radius: Theme.buttonRadius
        padding: 0
        shadowColor: "transparent"
        default property alias rows: groupColumn.data
        implicitHeight: groupColumn.implicitHeight
        ColumnLayout {
            id: groupColumn
            width: parent.width
            spacing: 0
        }
    }
    component Row: Pressable {
        id: row
        property string symbol
        property string text
        property bool chevron: false
        property bool checked: false
        property bool divider: false
        property color tint: Colors.brandBlue
        property color textColor: Theme.primaryText
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.settingsRowHeight
        accessibleName: text
        Accessible.checkable: accessibleRole === Accessible.RadioButton
        Accessible.checked: checked
        focusRadius: Theme.focusRingGap
        Rectangle {
            visible: row.divider
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.standardPadding + root.settingsIconWidth + Theme.standardPadding
            height: Theme.hairline
            color: Colors.opacity(Colors.neutralGray, Theme.dividerOpacity)
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.standardPadding
            anchors.rightMargin: Theme.standardPadding
            spacing: Theme.standardPadding
            SymbolIcon { Layout.preferredWidth: root.settingsIconWidth; name: row.symbol; color: row.tint }
            PlainText { Layout.fillWidth: true; text: row.text; font.family: Theme.fontFamily; font.pixelSize: Theme.bodySize; color: row.textColor }
            SymbolIcon { visible: row.chevron; name: "chevron.right"; size: Theme.captionSize; color: Theme.secondaryText }
            SymbolIcon { objectName: "checkmark"; visible: row.checked; name: "checkmark"; color: Colors.brandBlue }
        }
    }
}
