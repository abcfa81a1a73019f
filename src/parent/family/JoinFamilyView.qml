import QtQuick
import QtQuick.Layouts
import Norvanta

// Joining a family: the invitation code, checked with the service, then the new parent's account.
// The sheet of the sign-in screen; a successful join signs the parent in and closes it.
FocusScope {
    id: root
    objectName: "joinFamilyView"
    focus: true
    property AuthState authState
    property bool animated: true
    readonly property alias model: view
    // The join header's badge.
    readonly property real headerCircleSize: 80
    readonly property real familyHeaderSymbolSize: 36
    readonly property real lineHeight: 1
    // A family's or an inviter's name of any length keeps the valid invitation card, and the form
    // below it, in reach.
    readonly property int invitationNameLines: 3
    signal dismissed()
    // The account was made but not kept on this device: the sign-in screen takes this address.
    signal signInRequested(string email)

    JoinFamilyViewModel {
        id: view
        authState: root.authState
        onSignInRequested: (email) => root.signInRequested(email)
        onDismissed: root.dismissed()
    }
    Component.onCompleted: view.appear()

    // The step that appears takes the focus from the step that went: the name field once the code
    // is valid, the code field after "Change". A click on "Change" leaves the focus where it was,
    // in a field of the account step, so the whole step counts as gone, not only its card. A focus
    // the person put outside both steps meanwhile stays there.
    readonly property bool accountStep: view.isAccountStep
    onAccountStepChanged: Qt.callLater(focusStep)
    function focusStep() {
        const gone = accountStep ? inviteCodeCard : accountStepColumn
        const current = Window.activeFocusItem
        if (current !== null && !FocusReturn.contains(gone, current) && !FocusReturn.contains(current, gone)) return
        FocusReturn.moveTo([accountStep ? displayNameField : inviteCodeField], root)
    }

    readonly property color screenColor: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight

    Rectangle { anchors.fill: parent; color: root.screenColor }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !view.showError && !view.showScanner

        SheetBar {
            Layout.fillWidth: true
            z: 2
            title: "Join Family"
            leadingText: "Cancel"
            onLeadingClicked: view.dismiss()
        }

        Flickable {
            id: scroller
            objectName: "joinFamilyScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.implicitHeight + 2 * Theme.standardPadding
            boundsBehavior: Flickable.DragOverBounds

            AdaptiveContent {
                id: content
                y: Theme.standardPadding
                width: scroller.width
                maxWidth: Theme.contentMaxWidth
                implicitHeight: column.implicitHeight
                ColumnLayout {
                    id: column
                    x: Theme.standardPadding
                    width: parent.width - 2 * Theme.standardPadding
                    spacing: Theme.sectionSpacing

                    // Header
                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.standardPadding
                        Layout.bottomMargin: Theme.standardPadding
                        spacing: Theme.standardPadding
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: root.headerCircleSize
                            implicitHeight: root.headerCircleSize
                            radius: width / 2
                            color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: "person.2.fill"
                                size: root.familyHeaderSymbolSize
                                color: Colors.brandBlue
                            }
                        }
                        PlainText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "Join a Family"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.title2Size
                            font.weight: Font.Bold
                            color: Theme.primaryText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                        PlainText {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: "Enter an invite code or scan a QR code from the primary parent"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.secondaryText
                        }
                    }

                    // The invite code step
                    Card {
                        id: inviteCodeCard
                        objectName: "inviteCodeCard"
                        Layout.fillWidth: true
                        visible: !view.isAccountStep
                        shadowColor: "transparent"
                        ColumnLayout {
                            width: parent.width
                            spacing: Theme.standardPadding
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.labelSpacing
                                FieldLabel { text: "Invite Code" }
                                TextInputField {
                                    id: inviteCodeField
                                    objectName: "inviteCodeField"
                                    outlined: true
                                    Layout.fillWidth: true
                                    focus: true
                                    accessibleName: "Invite Code"
                                    placeholderText: "Enter 6-character code"
                                    inputMethodHints: Qt.ImhUppercaseOnly | Qt.ImhNoPredictiveText
                                    text: view.inviteCode
                                    onTextEdited: view.inviteCode = text
                                    onAccepted: view.validate()
                                }
                            }
                            GradientButton {
                                objectName: "validateCodeButton"
                                Layout.fillWidth: true
                                text: "Validate Code"
                                filled: view.codeLongEnough
                                enabled: view.codeLongEnough && !view.isValidating
                                busy: view.isValidating
                                onClicked: view.validate()
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: Theme.labelSpacing
                                Divider {}
                                PlainText {
                                    text: "or"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.captionSize
                                    color: Theme.secondaryText
                                }
                                Divider {}
                            }
                            TintedButton {
                                objectName: "scanQRCodeButton"
                                Layout.fillWidth: true
                                symbol: "qrcode.viewfinder"
                                text: "Scan QR Code"
                                onClicked: view.showScanner = true
                            }
                            FamilyNotice {
                                objectName: "invalidCodeCard"
                                visible: view.showsInvalidCard
                                tint: Colors.brandRed
                                symbol: "exclamationmark.triangle.fill"
                                text: view.invalidText
                            }
                        }
                    }

                    // The account step
                    ColumnLayout {
                        id: accountStepColumn
                        Layout.fillWidth: true
                        visible: view.isAccountStep
                        spacing: Theme.standardPadding

                        Card {
                            id: validInvitationCard
                            objectName: "validInvitationCard"
                            Layout.fillWidth: true
                            color: Colors.opacity(Colors.brandGreen, Theme.tintFillOpacity)
                            shadowColor: "transparent"
                            RowLayout {
                                width: parent.width
                                spacing: Theme.labelSpacing
                                SymbolIcon {
                                    name: "checkmark.circle.fill"
                                    size: Theme.title2Size
                                    color: Colors.brandGreen
                                }
                                // Takes the room the symbol and "Change" leave, however long the
                                // family's or the inviter's name. Only its height reaches the row:
                                // a wrapped, elided name's implicit width changes with the width
                                // it is given, and fed back into the row it would lay the row out
                                // again and again.
                                Item {
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 0
                                    implicitHeight: invitationLines.implicitHeight
                                    ColumnLayout {
                                        id: invitationLines
                                        width: parent.width
                                        spacing: FamilyTheme.lineSpacing
                                        PlainText {
                                            text: "Valid Invitation"
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.headlineSize
                                            font.weight: Font.DemiBold
                                            color: Theme.primaryText
                                        }
                                        SentenceText {
                                            objectName: "familyNameText"
                                            Layout.fillWidth: true
                                            visible: view.hasFamilyName
                                            maximumLineCount: root.invitationNameLines
                                            text: "Join: " + TextIsolation.isolatedName(view.familyName)
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.subheadlineSize
                                            color: Theme.secondaryText
                                        }
                                        SentenceText {
                                            objectName: "invitedByText"
                                            Layout.fillWidth: true
                                            visible: view.hasInvitedBy
                                            maximumLineCount: root.invitationNameLines
                                            text: "Invited by: " + TextIsolation.isolatedName(view.invitedBy)
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.captionSize
                                            color: Theme.secondaryText
                                        }
                                    }
                                }
                                LinkButton {
                                    objectName: "changeCodeButton"
                                    text: "Change"
                                    fontSize: Theme.captionSize
                                    onClicked: view.change()
                                }
                            }
                        }

                        Card {
                            objectName: "accountCard"
                            Layout.fillWidth: true
                            shadowColor: "transparent"
                            ColumnLayout {
                                width: parent.width
                                spacing: Theme.standardPadding
                                PlainText {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "Create Your Account"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.headlineSize
                                    font.weight: Font.DemiBold
                                    color: Theme.primaryText
                                    Accessible.role: Accessible.Heading
                                    Accessible.name: text
                                }
                                Field {
                                    label: "Your Name"
                                    TextInputField {
                                        id: displayNameField
                                        objectName: "displayNameField"
                                        outlined: true
                                        Layout.fillWidth: true
                                        accessibleName: "Your Name"
                                        placeholderText: "How should we display you?"
                                        text: view.displayName
                                        onTextEdited: view.displayName = text
                                    }
                                }
                                Field {
                                    label: "Email"
                                    TextInputField {
                                        objectName: "emailField"
                                        outlined: true
                                        Layout.fillWidth: true
                                        accessibleName: "Email"
                                        placeholderText: "you@example.com"
                                        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                                        text: view.email
                                        onTextEdited: view.email = text
                                    }
                                }
                                Field {
                                    label: "Password"
                                    TextInputField {
                                        objectName: "passwordField"
                                        outlined: true
                                        Layout.fillWidth: true
                                        masked: true
                                        accessibleName: "Password"
                                        placeholderText: "At least 6 characters"
                                        text: view.password
                                        onTextEdited: view.password = text
                                    }
                                }
                                Field {
                                    label: "Confirm Password"
                                    TextInputField {
                                        objectName: "confirmPasswordField"
                                        outlined: true
                                        Layout.fillWidth: true
                                        masked: true
                                        accessibleName: "Confirm Password"
                                        placeholderText: "Re-enter password"
                                        text: view.confirmPassword
                                        onTextEdited: view.confirmPassword = text
                                        onAccepted: view.join()
                                    }
                                }
                                RowLayout {
                                    objectName: "passwordMatchRow"
                                    visible: view.showsMatchRow
                                    spacing: Theme.labelSpacing
                                    readonly property color tint: view.passwordsMatch ? Colors.brandGreen : Colors.brandRed
                                    SymbolIcon {
                                        name: view.passwordsMatch ? "checkmark.circle.fill" : "xmark.circle.fill"
                                        size: Theme.captionSize
                                        color: parent.tint
                                    }
                                    PlainText {
                                        text: view.passwordsMatch ? "Passwords match" : "Passwords don't match"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.captionSize
                                        color: parent.tint
                                    }
                                }
                                GradientButton {
                                    objectName: "joinButton"
                                    Layout.fillWidth: true
                                    text: "Join Family"
                                    filled: view.canJoin
                                    enabled: view.canJoin && !view.isJoining
                                    busy: view.isJoining
                                    onClicked: view.join()
                                }
                            }
                        }
                    }
                    Item { Layout.preferredHeight: Theme.sectionSpacing }
                }
            }
        }
    }

    SheetPresenter {
        objectName: "scannerSheet"
        presented: view.showScanner
        animated: root.animated
        onDismissRequested: view.showScanner = false
        sheet: Component {
            QRScannerView {
                onScanned: (text) => view.handleScannedCode(text)
                onCloseRequested: view.showScanner = false
            }
        }
    }
    AlertBox {
        objectName: "joinErrorAlert"
        shown: view.showError
        animated: root.animated
        title: view.alertTitle
        message: view.errorMessage
        buttonText: view.alertButtonText
        onAccepted: view.closeAlert()
    }
    Keys.onEscapePressed: view.dismiss()

    component FieldLabel: PlainText {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
        color: Theme.secondaryText
    }
    component Field: ColumnLayout {
        property alias label: fieldLabel.text
        Layout.fillWidth: true
        spacing: Theme.labelSpacing
        FieldLabel { id: fieldLabel }
    }
    component Divider: Rectangle {
        Layout.fillWidth: true
        implicitHeight: root.lineHeight
        color: Colors.opacity(Theme.secondaryText, Theme.dividerOpacity)
    }
}
