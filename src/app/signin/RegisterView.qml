import QtQuick
import QtQuick.Layouts
import Norvanta

// The parent's account-creation sheet: the green badge and titles, the form card (name, e-mail,
// phone, password with its strength meter, confirmation with the mismatch warning, Create
// Account), and the terms line. "Back" closes it.
FocusScope {
    id: root
    objectName: "registerView"
    focus: true
    property AuthState authState
    property RoleManager roleManager
    // Entrance, press and sheet motion; off for still previews and for tests.
    property bool animated: true
    readonly property alias model: view
    // The end of the green gradient that starts at the palette's green.
    readonly property color greenDeep: "#30B350"
    readonly property color meterTrack: "#4D8E8E93"
    readonly property real registerTopInset: 16
    // The password strength meter.
    readonly property real meterBarHeight: 4
    readonly property real meterBarRadius: 2
    readonly property real meterSpacing: 4
    readonly property int meterBarCount: 4
    readonly property int registerHeaderDuration: 400
    readonly property int registerFormDelay: 150
    // The sheet is to close.
    signal dismissed()
    // The account was made but not kept on this device: the sign-in screen takes this address.
    signal signInRequested(string email)

    RegisterViewModel {
        id: view
        authState: root.authState
        roleManager: root.roleManager
        onSignInRequested: (email) => root.signInRequested(email)
        onDismissed: root.dismissed()
    }

    GradientBox {
        anchors.fill: parent
        colors: Theme.onboardingGradient
    }

    NavigationBar {
        id: navigationBar
        objectName: "registerNavigationBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        z: 1
        enabled: !view.showError

        LinkButton {
            objectName: "backButton"
            height: Theme.navigationBarHeight
            accessibleRole: Accessible.Button
            symbol: "chevron.left"
            symbolSize: Theme.navigationTitleSize
            text: "Back"
            fontSize: Theme.bodySize
            fontWeight: Font.Normal
            onClicked: view.dismiss()
        }
    }

    Flickable {
        id: scroller
        objectName: "registerScroll"
        // Nothing beneath the alert takes the keyboard.
        enabled: !view.showError
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: navigationBar.bottom
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        AdaptiveContent {
            id: content
            width: scroller.width
            implicitHeight: column.implicitHeight + root.registerTopInset

            ColumnLayout {
                id: column
                x: Theme.screenMargin
                y: root.registerTopInset
                width: content.contentWidth - 2 * Theme.screenMargin
                spacing: Theme.sectionSpacing

                // ---- Header ----
                ColumnLayout {
                    objectName: "registerHeader"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: Theme.sectionSpacing
                    spacing: Theme.headerSpacing
                    opacity: view.headerOpacity
                    Behavior on opacity {
                        enabled: root.animated
                        NumberAnimation { duration: root.registerHeaderDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
                    }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Theme.badgeSize
                        Layout.preferredHeight: Theme.badgeSize
                        Shadow {
                            source: badge
                            color: Colors.opacity(Colors.brandGreen, Theme.accentShadowOpacity)
                            radius: Theme.badgeShadowRadius
                            offsetY: Theme.badgeShadowY
                            cornerRadius: Theme.badgeSize / 2
                        }
                        GradientBox {
                            id: badge
                            anchors.fill: parent
                            cornerRadius: Theme.badgeSize / 2
                            colors: [Colors.brandGreen, root.greenDeep]
                        }
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "person.badge.plus.fill"
                            size: Theme.badgeSymbolSize
                            color: Theme.labelOnAccent
                        }
                    }

                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.titleSpacing
                        PlainText {
                            objectName: "registerTitle"
                            Layout.alignment: Qt.AlignHCenter
                            text: "Create Account"
                            font.family: Theme.roundedFontFamily
                            font.pixelSize: Theme.titleSize
                            font.weight: Font.Bold
                            color: Theme.primaryText
                        }
                        PlainText {
                            objectName: "registerSubtitle"
                            Layout.alignment: Qt.AlignHCenter
                            text: "Start protecting your family today"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.secondaryText
                        }
                    }
                }

                // ---- Form card ----
                Card {
                    objectName: "registerFormCard"
                    Layout.fillWidth: true
                    radius: SignInTheme.formCardRadius
                    padding: Theme.screenMargin
                    opacity: view.formOpacity
                    transform: Translate {
                        y: view.formOffset
                        Behavior on y { enabled: root.animated; FormReveal {} }
                    }
                    Behavior on opacity { enabled: root.animated; FormReveal {} }

                    ColumnLayout {
                        width: parent.width
                        spacing: Theme.sectionSpacing

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.fieldSpacing

                            SignInField {
                                id: nameField
                                Layout.fillWidth: true
                                fieldFocus: true
                                fieldName: "nameField"
                                symbol: "person.fill"
                                label: "Full Name"
                                placeholder: "Enter your name"
                                text: view.name
                                onEdited: (text) => view.name = text
                            }
                            SignInField {
                                Layout.fillWidth: true
                                fieldName: "emailField"
                                symbol: "envelope.fill"
                                label: "Email Address"
                                placeholder: "parent@example.com"
                                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                text: view.email
                                onEdited: (text) => view.email = text
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.labelSpacing
                                SignInField {
                                    Layout.fillWidth: true
                                    fieldName: "phoneField"
                                    symbol: "phone.fill"
                                    label: "Phone Number"
                                    placeholder: "+61 412 345 678"
                                    inputMethodHints: Qt.ImhDialableCharactersOnly
                                    text: view.phone
                                    onEdited: (text) => view.phone = text
                                }
                                PlainText {
                                    objectName: "phoneHint"
                                    Layout.leftMargin: Theme.labelSpacing
                                    text: "Used for account recovery"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.caption2Size
                                    color: Theme.secondaryText
                                }
                            }
                            SignInField {
                                Layout.fillWidth: true
                                fieldName: "passwordField"
                                symbol: "lock.fill"
                                label: "Password"
                                placeholder: "At least 6 characters"
                                secure: true
                                text: view.password
                                onEdited: (text) => view.password = text
                            }

                            // ---- Strength meter ----
                            ColumnLayout {
                                id: meter
                                objectName: "strengthMeter"
                                Layout.fillWidth: true
                                Layout.leftMargin: Theme.labelSpacing
                                Layout.rightMargin: Theme.labelSpacing
                                visible: view.showsStrengthMeter
                                spacing: root.meterSpacing
                                readonly property color levelColor:
                                    [Colors.brandRed, Colors.brandOrange, Theme.systemOrange, Colors.brandGreen][view.strengthLevel]

                                RowLayout {
                                    Layout.fillWidth: true
                                    spacing: root.meterSpacing
                                    Repeater {
                                        model: root.meterBarCount
                                        Rectangle {
                                            required property int index
                                            objectName: "strengthBar" + index
                                            Layout.fillWidth: true
                                            Layout.preferredHeight: root.meterBarHeight
                                            radius: root.meterBarRadius
                                            color: index < view.passwordStrength ? meter.levelColor : root.meterTrack
                                        }
                                    }
                                }
                                PlainText {
                                    objectName: "strengthLabel"
                                    text: view.strengthLabel
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.caption2Size
                                    color: meter.levelColor
                                }
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.labelSpacing
                                SignInField {
                                    Layout.fillWidth: true
                                    fieldName: "confirmPasswordField"
                                    symbol: "lock.rotation"
                                    label: "Confirm Password"
                                    placeholder: "Re-enter your password"
                                    secure: true
                                    text: view.confirmPassword
                                    onEdited: (text) => view.confirmPassword = text
                                }
                                RowLayout {
                                    objectName: "mismatchWarning"
                                    Layout.leftMargin: Theme.labelSpacing
                                    visible: view.showsMismatchWarning
                                    spacing: Theme.linkSpacing
                                    SymbolIcon {
                                        name: "exclamationmark.circle.fill"
                                        size: Theme.captionSize
                                        color: Colors.brandRed
                                    }
                                    PlainText {
                                        text: "Passwords do not match"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.captionSize
                                        color: Colors.brandRed
                                    }
                                }
                            }
                        }

                        // ---- Create Account button ----
                        GradientButton {
                            id: createAccountButton
                            objectName: "createAccountButton"
                            Layout.fillWidth: true
                            text: "Create Account"
                            symbol: "checkmark.circle.fill"
                            colors: [Colors.brandGreen, root.greenDeep]
                            filled: view.isFormValid
                            disabledColor: SignInTheme.disabledFill
                            busy: view.isLoading
                            enabled: !view.isLoading && view.isFormValid
                            onClicked: view.registerAccount()
                        }
                    }
                }

                PlainText {
                    objectName: "termsText"
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.screenMargin
                    Layout.rightMargin: Theme.screenMargin
                    opacity: view.formOpacity
                    Behavior on opacity { enabled: root.animated; FormReveal {} }
                    text: "By creating an account, you agree to our Terms of Service and Privacy Policy"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                }

                Item { Layout.preferredHeight: Theme.sectionSpacing }
            }
        }
    }

    AlertBox {
        objectName: "registerErrorAlert"
        shown: view.showError
        animated: root.animated
        returnFocusTo: createAccountButton
        title: view.alertTitle
        message: view.errorMessage
        buttonText: view.alertButtonText
        onAccepted: view.closeAlert()
    }

    component FormReveal: SequentialAnimation {
        PauseAnimation { duration: root.registerFormDelay }
        NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
    }

    Component.onCompleted: view.appear()
}
