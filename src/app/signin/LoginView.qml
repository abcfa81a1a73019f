import QtQuick
import QtQuick.Layouts
import Norvanta

// The parent's sign-in screen: the brand header, the form card with e-mail, password, "Remember
// me", the sign-in button and (when credentials are remembered and the device has biometry) the
// biometric button, then the ways to create an account or join a family.
Item {
    id: root
    objectName: "loginView"
    property AuthState authState
    property RoleManager roleManager
    // "filled" shows a filled-in form, "error" the error alert over it; both without motion.
    property string previewState: ""
    property bool animated: previewState === ""
    readonly property alias model: view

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

                Item { Layout.preferredHeight: Theme.loginTopSpace }

                // ---- Header ----
                ColumnLayout {
                    objectName: "loginHeader"
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 16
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
                        Image {
                            id: logo
                            objectName: "loginLogo"
                            anchors.fill: parent
                            source: "NorvantaLogo.svg"
                            sourceSize: Qt.size(2 * Theme.logoSize, 2 * Theme.logoSize)
                            fillMode: Image.PreserveAspectCrop
                            smooth: true
                        }
                    }

                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 8
                        Text {
                            objectName: "brandTitle"
                            Layout.alignment: Qt.AlignHCenter
                            text: "Norvanta"
                            font.family: Theme.roundedFontFamily
                            font.pixelSize: Theme.brandTitleSize
                            font.weight: Font.Bold
                            color: Theme.primaryText
                        }
                        Text {
                            objectName: "brandSubtitle"
                            Layout.alignment: Qt.AlignHCenter
                            text: "Parent Dashboard"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.brandSubtitleSize
                            font.weight: Font.Medium
                            color: Theme.secondaryText
                        }
                        Text {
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
                Item {
                    objectName: "loginFormCard"
                    Layout.fillWidth: true
                    implicitHeight: form.implicitHeight + 2 * Theme.screenMargin
                    opacity: view.formOpacity
                    transform: Translate {
                        y: view.formOffset
                        Behavior on y { enabled: root.animated; FormReveal {} }
                    }
                    Behavior on opacity { enabled: root.animated; FormReveal {} }

                    Shadow {
                        source: card
                        color: Theme.cardShadow
                        radius: Theme.cardShadowRadius
                        offsetY: Theme.cardShadowY
                        cornerRadius: Theme.formCardRadius
                    }
                    Rectangle {
                        id: card
                        anchors.fill: parent
                        radius: Theme.formCardRadius
                        color: Theme.cardSurface
                    }

                    ColumnLayout {
                        id: form
                        anchors.fill: parent
                        anchors.margins: Theme.screenMargin
                        spacing: Theme.sectionSpacing

                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.fieldSpacing

                            SignInField {
                                Layout.fillWidth: true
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

                            RowLayout {
                                objectName: "rememberMeRow"
                                Layout.fillWidth: true
                                spacing: 8
                                SymbolIcon {
                                    objectName: "rememberMeIcon"
                                    name: view.rememberMe ? "checkmark.square.fill" : "square"
                                    size: Theme.subheadlineSize
                                    color: view.rememberMe ? Colors.brandBlue : Theme.secondaryText
                                }
                                Text {
                                    Layout.fillWidth: true
                                    text: "Remember me"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.subheadlineSize
                                    color: Theme.secondaryText
                                }
                                ToggleSwitch {
                                    objectName: "rememberMeSwitch"
                                    checked: view.rememberMe
                                    animated: root.animated
                                    onToggled: view.rememberMe = !view.rememberMe
                                }
                            }
                        }

                        // ---- Sign-in button ----
                        Item {
                            objectName: "signInButton"
                            Layout.fillWidth: true
                            implicitHeight: signInLabel.implicitHeight + 2 * Theme.controlInset
                            enabled: !view.isLoading && view.isFormValid

                            Shadow {
                                source: signInFill
                                visible: view.isFormValid
                                color: Colors.opacity(Colors.brandBlue, Theme.accentShadowOpacity)
                                radius: Theme.buttonShadowRadius
                                offsetY: Theme.buttonShadowY
                                cornerRadius: Theme.buttonRadius
                            }
                            GradientBox {
                                id: signInFill
                                anchors.fill: parent
                                cornerRadius: Theme.buttonRadius
                                colors: view.isFormValid ? [Colors.brandBlue, Colors.brandBlueDeep] : [Theme.disabledFill]
                            }
                            RowLayout {
                                id: signInLabel
                                anchors.centerIn: parent
                                spacing: 8
                                ActivityIndicator {
                                    objectName: "signInSpinner"
                                    visible: view.isLoading
                                    isAnimating: view.isLoading
                                    color: "white"
                                    diameter: Theme.spinnerSize
                                }
                                SymbolIcon {
                                    visible: !view.isLoading
                                    name: "arrow.right.circle.fill"
                                    size: Theme.headlineSize
                                    color: "white"
                                }
                                Text {
                                    objectName: "signInLabel"
                                    visible: !view.isLoading
                                    text: "Sign In"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.headlineSize
                                    font.weight: Font.DemiBold
                                    color: "white"
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: view.login()
                            }
                        }

                        // ---- Biometric button ----
                        Item {
                            objectName: "biometricButton"
                            Layout.fillWidth: true
                            visible: view.showsBiometricButton
                            implicitHeight: biometricLabel.implicitHeight + 2 * Theme.controlInset
                            enabled: !view.isLoading

                            Rectangle {
                                anchors.fill: parent
                                radius: Theme.buttonRadius
                                color: "transparent"
                                border.width: Theme.outlineWidth
                                border.color: Colors.brandBlue
                            }
                            RowLayout {
                                id: biometricLabel
                                anchors.centerIn: parent
                                spacing: 8
                                SymbolIcon {
                                    name: view.biometricSymbol
                                    size: Theme.title2Size
                                    color: Colors.brandBlue
                                }
                                Text {
                                    objectName: "biometricLabel"
                                    text: "Sign in with " + view.biometricName
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.linkSize
                                    font.weight: Font.Medium
                                    color: Colors.brandBlue
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: view.loginWithBiometrics()
                            }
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

                    Item {
                        objectName: "signUpButton"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: signUpRow.implicitWidth
                        implicitHeight: signUpRow.implicitHeight
                        RowLayout {
                            id: signUpRow
                            spacing: 4
                            Text {
                                text: "Don't have an account?"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                            }
                            Text {
                                text: "Sign Up"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.linkSize
                                font.weight: Font.DemiBold
                                color: Colors.brandBlue
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            onClicked: view.showRegister = true
                        }
                    }

                    RowLayout {
                        objectName: "orDivider"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.screenMargin
                        Layout.rightMargin: Theme.screenMargin
                        spacing: 8
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.preferredHeight: Theme.hairline
                            color: Colors.opacity(Theme.secondaryText, Theme.dividerOpacity)
                        }
                        Text {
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

                    Item {
                        objectName: "joinFamilyButton"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: joinRow.implicitWidth
                        implicitHeight: joinRow.implicitHeight
                        RowLayout {
                            id: joinRow
                            spacing: 8
                            SymbolIcon {
                                name: "person.2.fill"
                                size: Theme.subheadlineSize
                                color: Colors.brandTeal
                            }
                            Text {
                                text: "Join Existing Family"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.linkSize
                                font.weight: Font.Medium
                                color: Colors.brandTeal
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            anchors.margins: -8
                            onClicked: view.showJoinFamily = true
                        }
                    }

                    Text {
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
        objectName: "registerSheet"
        presented: view.showRegister
        animated: root.animated
        onDismissRequested: view.showRegister = false
        sheet: Component {
            RegisterView {
                authState: root.authState
                roleManager: root.roleManager
                animated: root.animated
                onDismissed: view.showRegister = false
            }
        }
    }

    SheetPresenter {
        objectName: "joinFamilySheet"
        presented: view.showJoinFamily
        animated: root.animated
        onDismissRequested: view.showJoinFamily = false
        sheet: Component {
            JoinFamilyPlaceholder {
                authState: root.authState
                onDismissed: view.showJoinFamily = false
            }
        }
    }

    AlertBox {
        objectName: "loginErrorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }

    component FormReveal: SequentialAnimation {
        PauseAnimation { duration: Theme.loginFormDelay }
        NumberAnimation { duration: Theme.revealDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeOutCurve }
    }

    Component.onCompleted: {
        if (previewState === "filled" || previewState === "error") {
            view.email = "parent@example.com"
            view.password = "correct-horse"
            view.rememberMe = true
        }
        if (previewState === "error") {
            view.errorMessage = "Invalid email or password"
            view.showError = true
        }
        view.appear()
    }
}
