import QtQuick
import QtQuick.Layouts
import Norvanta

// The parent's sign-in screen: the brand header, the form card with e-mail, password, "Remember
// me", the sign-in button and (when credentials are remembered and the device has biometry) the
// biometric button, then the ways to create an account or join a family.
FocusScope {
    id: root
    objectName: "loginView"
    focus: true
    property AuthState authState
    property RoleManager roleManager
    // Entrance, press and sheet motion; off for still previews and for tests.
    property bool animated: true
    readonly property alias model: view
    readonly property real loginTopSpace: 60
    readonly property real brandTitleSize: 36
    readonly property real brandSubtitleSize: 18
    readonly property int loginFormDelay: 200

    LoginViewModel {
        id: view
        authState: root.authState
        roleManager: root.roleManager
    }

    GradientBox {
        anchors.fill: parent
        colors: Theme.onboardingGradient
    }

    Flickable {
        id: scroller
        objectName: "loginScroll"
        anchors.fill: parent
        // Nothing beneath a sheet or the alert takes the keyboard.
        enabled: !view.showRegister && !view.showJoinFamily && !view.showError
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.DragOverBounds

        AdaptiveContent {
            id: content
            width: scroller.width
            implicitHeight: column.implicitHeight

            ColumnLayout {
                id: column
                x: Theme.screenMargin
                width: content.contentWidth - 2 * Theme.screenMargin
                spacing: Theme.sectionSpacing

                Item { Layout.preferredHeight: root.loginTopSpace }

                // ---- Header ----
                ColumnLayout {
                    objectName: "loginHeader"
                    Layout.alignment: Qt.AlignHCenter
                    spacing: Theme.headerSpacing
                    scale: view.logoScale
                    opacity: view.logoOpacity
                    Behavior on scale {
                        enabled: root.animated
                        NumberAnimation { duration: Theme.gentleSpringDuration; easing: Theme.gentleSpring }
                    }
                    Behavior on opacity {
                        enabled: root.animated
                        NumberAnimation { duration: Theme.gentleSpringDuration; easing: Theme.gentleSpring }
                    }

                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Theme.logoSize
                        Layout.preferredHeight: Theme.logoSize
                        Shadow {
                            source: logo
                            color: Colors.opacity(Colors.brandBlue, Theme.accentShadowOpacity)
                            radius: Theme.logoShadowRadius
                            offsetY: Theme.logoShadowY
                            cornerRadius: Theme.logoSize / 2
                        }
                        // The artwork is round, so it is its own circle.
                        VectorImage {
                            id: logo
                            objectName: "loginLogo"
                            anchors.fill: parent
                            source: "NorvantaLogo.svg"
                            crop: true
                        }
                    }

                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.titleSpacing
                        PlainText {
                            objectName: "brandTitle"
                            Layout.alignment: Qt.AlignHCenter
                            text: "Norvanta"
                            font.family: Theme.roundedFontFamily
                            font.pixelSize: root.brandTitleSize
                            font.weight: Font.Bold
                            color: Theme.primaryText
                        }
                        PlainText {
                            objectName: "brandSubtitle"
                            Layout.alignment: Qt.AlignHCenter
                            text: "Parent Dashboard"
                            font.family: Theme.fontFamily
                            font.pixelSize: root.brandSubtitleSize
                            font.weight: Font.Medium
                            color: Theme.secondaryText
                        }
                        PlainText {
                            objectName: "brandTagline"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.maximumWidth: column.width
                            text: "Protect your family's digital life"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.secondaryText
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                        }
                    }
                }

                Item { Layout.preferredHeight: Theme.sectionSpacing }

                // ---- Form card ----
                Card {
                    objectName: "loginFormCard"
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
                                id: emailField
                                Layout.fillWidth: true
                                fieldFocus: true
                                fieldName: "emailField"
                                symbol: "envelope.fill"
                                label: "Email"
                                placeholder: "parent@example.com"
                                inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                                text: view.email
                                onEdited: (text) => view.email = text
                            }
                            SignInField {
                                Layout.fillWidth: true
                                fieldName: "passwordField"
                                symbol: "lock.fill"
                                label: "Password"
                                placeholder: "Enter your password"
                                secure: true
                                text: view.password
                                onEdited: (text) => view.password = text
                            }

                            SwitchRow {
                                objectName: "rememberMeSwitch"
                                Layout.fillWidth: true
                                text: "Remember me"
                                symbol: "square"
                                checkedSymbol: "checkmark.square.fill"
                                checked: view.rememberMe
                                animated: root.animated
                                onClicked: view.rememberMe = !view.rememberMe
                            }
                        }

                        GradientButton {
                            id: signInButton
                            objectName: "signInButton"
                            Layout.fillWidth: true
                            text: "Sign In"
                            symbol: "arrow.right.circle.fill"
                            filled: view.isFormValid
                            disabledColor: SignInTheme.disabledFill
                            busy: view.isLoading
                            enabled: !view.isLoading && view.isFormValid
                            onClicked: view.login()
                        }

                        TintedButton {
                            objectName: "biometricButton"
                            Layout.fillWidth: true
                            visible: view.showsBiometricButton
                            enabled: !view.isLoading
                            outlined: true
                            symbol: view.biometricSymbol
                            text: "Sign in with " + view.biometricName
                            onClicked: view.loginWithBiometrics()
                        }
                    }
                }

                // ---- Bottom section ----
                ColumnLayout {
                    objectName: "loginBottomSection"
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.standardPadding
                    spacing: Theme.standardPadding
                    opacity: view.formOpacity
                    Behavior on opacity { enabled: root.animated; FormReveal {} }

                    LinkButton {
                        id: signUpButton
                        objectName: "signUpButton"
                        Layout.alignment: Qt.AlignHCenter
                        lead: "Don't have an account?"
                        text: "Sign Up"
                        fontWeight: Font.DemiBold
                        onClicked: view.showRegister = true
                    }

                    RowLayout {
                        objectName: "orDivider"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.screenMargin
                        Layout.rightMargin: Theme.screenMargin
                        spacing: Theme.labelSpacing
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: Theme.hairline
                            color: Colors.opacity(Theme.secondaryText, Theme.dividerOpacity)
                        }
                        PlainText {
                            text: "or"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondaryText
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: Theme.hairline
                            color: Colors.opacity(Theme.secondaryText, Theme.dividerOpacity)
                        }
                    }

                    LinkButton {
                        id: joinFamilyButton
                        objectName: "joinFamilyButton"
                        Layout.alignment: Qt.AlignHCenter
                        symbol: "person.2.fill"
                        text: "Join Existing Family"
                        tint: Colors.brandTeal
                        spacing: Theme.labelSpacing
                        onClicked: view.showJoinFamily = true
                    }

                    PlainText {
                        objectName: "inviteCaption"
                        Layout.alignment: Qt.AlignHCenter
                        text: "Have an invite code from another parent?"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondaryText
                    }
                }

                Item { Layout.preferredHeight: Theme.sectionSpacing }
            }
        }
    }

    SheetPresenter {
        id: registerSheet
        objectName: "registerSheet"
        presented: view.showRegister
        animated: root.animated
        returnFocusTo: signUpButton
        onDismissRequested: view.showRegister = false
        sheetFile: "RegisterView.qml"
        sheetProperties: ({
            authState: Qt.binding(() => root.authState),
            roleManager: Qt.binding(() => root.roleManager),
            animated: Qt.binding(() => root.animated)
        })
    }

    SheetPresenter {
        id: joinFamilySheet
        objectName: "joinFamilySheet"
        presented: view.showJoinFamily
        animated: root.animated
        returnFocusTo: joinFamilyButton
        onDismissRequested: view.showJoinFamily = false
        sheetFile: "JoinFamilyView.qml"
        sheetProperties: ({
            authState: Qt.binding(() => root.authState),
            animated: Qt.binding(() => root.animated)
        })
    }

    // An account made by a join or by the register sheet that this device could not keep signs in
    // here with its address.
    Connections {
        target: joinFamilySheet.sheetItem
        function onSignInRequested(email) { view.email = email }
    }
    Connections {
        target: registerSheet.sheetItem
        function onSignInRequested(email) { view.email = email }
    }

    AlertBox {
        objectName: "loginErrorAlert"
        shown: view.showError
        animated: root.animated
        returnFocusTo: signInButton
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }

    component FormReveal: SequentialAnimation {
        PauseAnimation { duration: root.loginFormDelay }
        NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
    }

    Component.onCompleted: view.appear()
}
