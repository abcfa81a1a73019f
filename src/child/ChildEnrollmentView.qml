import QtQuick
import QtQuick.Layouts
import Norvanta

// The enrolment screen of a child device: the start state, the starting spinner, and the waiting
// state with the QR code and the code for the parent's scanner.
FocusScope {
    id: root
    objectName: "childEnrollmentView"
    focus: true
    property ChildAppState childAppState
    property bool animated: true
    readonly property alias model: view
    readonly property var enrollmentGradient: [Qt.rgba(0.1, 0.4, 0.8, 1), Qt.rgba(0.2, 0.6, 0.9, 1), Qt.rgba(0.3, 0.7, 1.0, 1)]
    readonly property color heavyShadow: Qt.rgba(0, 0, 0, 0.15)
    readonly property real logoHaloSize: 140
    readonly property real childDeviceLogoSize: 120
    readonly property real logoHaloOpacity: 0.2
    readonly property real enrollmentTitleSize: 32
    readonly property real enrollmentSubtitleOpacity: 0.9
    readonly property real enrollmentCardRadius: 24
    readonly property real enrollmentCardPadding: 28
    readonly property real enrollmentCardShadowRadius: 20
    readonly property real enrollmentCardShadowY: 10
    readonly property real waitingSpacing: 24
    readonly property real startIconSize: 80
    readonly property real startSymbolSize: 36
    readonly property real startButtonRadius: 14
    readonly property real spinnerDiameter: 60
    readonly property real spinnerLineWidth: 4
    readonly property real spinnerArc: 0.7
    readonly property int childDeviceSpinnerTurnDuration: 1000
    readonly property real qrPadding: 16
    readonly property real qrRadius: 16
    readonly property real codeSize: 28
    readonly property real codeLetterSpacing: 4
    readonly property real flexibleSpace: 40
    readonly property real startingPadding: 40

    ChildEnrollmentViewModel {
        id: view
        childAppState: root.childAppState
    }

    // The button of the state on screen holds the focus. A state that goes takes its button's
    // focus with it, so no key reaches a hidden button; the alert, while up, keeps the focus and
    // gives it back itself.
    function stateShown(button, shown) {
        if (!root.activeFocus) return
        if (!shown) button.focus = false
        else if (!view.showError) button.forceActiveFocus(Qt.OtherFocusReason)
    }
    function revealFocus() {
        if (startButton.activeFocus) FocusReveal.show(startButton)
        else if (cancelButton.activeFocus) FocusReveal.show(cancelButton)
    }

    GradientBox {
        anchors.fill: parent
        colors: root.enrollmentGradient
    }

    Flickable {
        id: scroller
        objectName: "childEnrollmentScroll"
        anchors.fill: parent
        enabled: !view.showError
        contentWidth: width
        contentHeight: Math.max(height, content.implicitHeight)
        boundsBehavior: Flickable.DragOverBounds
        // A state of another height moves the focused button (the waiting state's Cancel lies
        // below the fold): show it again once the layout has settled.
        onContentHeightChanged: Qt.callLater(root.revealFocus)

        AdaptiveContent {
            id: content
            width: scroller.width
            height: scroller.contentHeight
            implicitHeight: column.implicitHeight

            ColumnLayout {
                id: column
                x: Theme.screenMargin
                width: content.contentWidth - 2 * Theme.screenMargin
                height: Math.max(implicitHeight, scroller.height)
                spacing: Theme.onboardingSectionSpacing

                Item { Layout.fillHeight: true; Layout.minimumHeight: root.flexibleSpace }

                // ---- Header ----
                ColumnLayout {
                    objectName: "childEnrollmentHeader"
                    Layout.alignment: Qt.AlignHCenter
                    spacing: Theme.headerSpacing
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: root.logoHaloSize
                        Layout.preferredHeight: root.logoHaloSize
                        Rectangle {
                            anchors.fill: parent
                            radius: width / 2
                            color: Qt.rgba(1, 1, 1, root.logoHaloOpacity)
                        }
                        Shadow {
                            source: logo
                            color: Qt.rgba(0, 0, 0, 0.2)
                            radius: root.enrollmentCardShadowRadius
                            offsetY: root.enrollmentCardShadowY
                            cornerRadius: root.childDeviceLogoSize / 2
                        }
                        VectorImage {
                            id: logo
                            anchors.centerIn: parent
                            width: root.childDeviceLogoSize
                            height: root.childDeviceLogoSize
                            source: "NorvantaLogo.svg"
                            crop: true
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "Norvanta"
                        }
                    }
                    ColumnLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: Theme.titleSpacing
                        PlainText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "Norvanta Child"
                            font.family: Theme.fontFamily
                            font.pixelSize: root.enrollmentTitleSize
                            font.weight: Font.Bold
                            color: Theme.labelOnAccent
                        }
                        PlainText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "Secure Internet for Kids"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.title3Size
                            color: Qt.rgba(1, 1, 1, root.enrollmentSubtitleOpacity)
                        }
                    }
                }

                // ---- Card: one of the three states ----
                Card {
                    objectName: "childEnrollmentCard"
                    Layout.fillWidth: true
                    radius: root.enrollmentCardRadius
                    padding: root.enrollmentCardPadding
                    color: Theme.cardSurface
                    shadowColor: root.heavyShadow
                    shadowRadius: root.enrollmentCardShadowRadius
                    shadowY: root.enrollmentCardShadowY

                    // One of the three states; a layout leaves the hidden ones out of the card's height.
                    ColumnLayout {
                        id: stateColumn
                        width: parent.width
                        spacing: 0

                        // Start
                        ColumnLayout {
                            objectName: "startState"
                            Layout.fillWidth: true
                            visible: !view.isLoading && view.enrollmentCode === ""
                            onVisibleChanged: root.stateShown(startButton, visible)
                            spacing: ChildDeviceTheme.stateSpacing
                            Item {
                                Layout.alignment: Qt.AlignHCenter
                                Layout.preferredWidth: root.startIconSize
                                Layout.preferredHeight: root.startIconSize
                                GradientBox {
                                    anchors.fill: parent
                                    cornerRadius: width / 2
                                    colors: [Colors.opacity(ChildDeviceTheme.childBlue, 0.2), Colors.opacity(ChildDeviceTheme.childLightBlue, 0.1)]
                                }
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    name: "qrcode.viewfinder"
                                    size: root.startSymbolSize
                                    color: ChildDeviceTheme.childBlue
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: ChildDeviceTheme.featureSpacing
                                PlainText {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "Device Enrollment"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.title2Size
                                    font.weight: Font.Bold
                                    color: Theme.primaryText
                                }
                                PlainText {
                                    Layout.fillWidth: true
                                    text: "Start the enrollment process to connect this device with your parent's Norvanta account."
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.bodySize
                                    color: Theme.secondaryText
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: Theme.labelSpacing
                                Layout.bottomMargin: Theme.labelSpacing
                                spacing: ChildDeviceTheme.featureSpacing
                                ChildFeatureRow { Layout.fillWidth: true; icon: "checkmark.shield"; text: "Safe browsing protection" }
                                ChildFeatureRow { Layout.fillWidth: true; icon: "eye.fill"; text: "Activity monitoring" }
                                ChildFeatureRow { Layout.fillWidth: true; icon: "clock.fill"; text: "Screen time management" }
                            }
                            GradientButton {
                                id: startButton
                                objectName: "startEnrollmentButton"
                                Layout.fillWidth: true
                                focus: true
                                text: "Start Enrollment"
                                symbol: "qrcode"
                                colors: ChildDeviceTheme.primaryGradient
                                radius: root.startButtonRadius
                                onClicked: view.startEnrollment()
                            }
                        }

                        // Starting
                        ColumnLayout {
                            objectName: "startingState"
                            Layout.fillWidth: true
                            // Qt 6.4's layout keeps the width a column had while hidden when it is shown
                            // again; a width of its own keeps the spinner and texts centred in the card.
                            Layout.preferredWidth: parent.width
                            visible: view.isLoading
                            spacing: ChildDeviceTheme.stateSpacing
                            Item { Layout.preferredHeight: root.startingPadding - ChildDeviceTheme.stateSpacing }
                            Item {
                                Layout.alignment: Qt.AlignHCenter
                                Layout.preferredWidth: root.spinnerDiameter
                                Layout.preferredHeight: root.spinnerDiameter
                                Accessible.role: Accessible.ProgressBar
                                Accessible.name: "Initializing enrollment..."
                                Rectangle {
                                    anchors.fill: parent
                                    radius: width / 2
                                    color: "transparent"
                                    border.width: root.spinnerLineWidth
                                    border.color: Colors.opacity(Colors.brandBlue, 0.2)
                                }
                                Canvas {
                                    id: arc
                                    anchors.fill: parent
                                    onPaint: {
                                        const context = getContext("2d")
                                        context.reset()
                                        const gradient = context.createLinearGradient(0, 0, width, 0)
                                        gradient.addColorStop(0, ChildDeviceTheme.childBlue)
                                        gradient.addColorStop(1, ChildDeviceTheme.childLightBlue)
                                        context.strokeStyle = gradient
                                        context.lineWidth = root.spinnerLineWidth
                                        context.lineCap = "round"
                                        context.beginPath()
                                        context.arc(width / 2, height / 2, (width - root.spinnerLineWidth) / 2,
                                                    -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * root.spinnerArc)
                                        context.stroke()
                                    }
                                    RotationAnimation on rotation {
                                        from: 0
                                        to: 360
                                        duration: root.childDeviceSpinnerTurnDuration
                                        loops: Animation.Infinite
                                        running: view.isLoading && root.animated
                                    }
                                }
                            }
                            PlainText {
                                Layout.alignment: Qt.AlignHCenter
                                text: "Initializing enrollment..."
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.headlineSize
                                font.weight: Font.DemiBold
                                color: Theme.primaryText
                            }
                            PlainText {
                                Layout.alignment: Qt.AlignHCenter
                                text: "Please wait while we set up your device"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                            }
                            Item { Layout.preferredHeight: root.startingPadding - ChildDeviceTheme.stateSpacing }
                        }

                        // Waiting
                        ColumnLayout {
                            objectName: "waitingState"
                            Layout.fillWidth: true
                            visible: !view.isLoading && view.enrollmentCode !== ""
                            onVisibleChanged: root.stateShown(cancelButton, visible)
                            spacing: root.waitingSpacing
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.titleSpacing
                                PlainText {
                                    Layout.alignment: Qt.AlignHCenter
                                    text: "Scan QR Code"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.title2Size
                                    font.weight: Font.Bold
                                    color: Theme.primaryText
                                }
                                PlainText {
                                    Layout.fillWidth: true
                                    text: "Ask your parent to scan this code using the Norvanta Parent app"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.subheadlineSize
                                    color: Theme.secondaryText
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                }
                            }
                            Card {
                                Layout.alignment: Qt.AlignHCenter
                                radius: root.qrRadius
                                padding: root.qrPadding
                                color: "#FFFFFF"
                                shadowColor: Qt.rgba(0, 0, 0, 0.1)
                                shadowRadius: Theme.buttonShadowRadius
                                shadowY: Theme.buttonShadowY
                                QRCodeView {
                                    objectName: "enrollmentQRCode"
                                    text: view.qrCodeData
                                    codeSize: ChildDeviceTheme.qrSize
                                }
                            }
                            Rectangle {
                                id: codeBox
                                objectName: "enrollmentCodeBox"
                                // The widest the code may be drawn: a code the service makes longer
                                // than the card is wide wraps inside the box instead of widening the
                                // card and pushing the QR code off screen. A code that fits stays on
                                // one line, as wide as it is.
                                readonly property real codeRoom: stateColumn.width - 2 * Theme.standardPadding
                                Layout.alignment: Qt.AlignHCenter
                                Layout.maximumWidth: stateColumn.width
                                implicitWidth: codeColumn.implicitWidth + 2 * Theme.standardPadding
                                implicitHeight: codeColumn.implicitHeight + 2 * Theme.standardPadding
                                radius: Theme.noticeRadius
                                color: ChildDeviceTheme.insetFill
                                Accessible.role: Accessible.StaticText
                                Accessible.name: "Enrollment Code " + TextIsolation.isolated(view.enrollmentCode)
                                ColumnLayout {
                                    id: codeColumn
                                    anchors.centerIn: parent
                                    spacing: Theme.labelSpacing
                                    PlainText {
                                        Layout.alignment: Qt.AlignHCenter
                                        text: "Enrollment Code"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.captionSize
                                        color: Theme.secondaryText
                                    }
                                    // On one line, as wide as it is, while it fits; else it wraps
                                    // anywhere, centred in the box. Its implicit width is the
                                    // code's on one line at any width, so the layout's choice
                                    // between the two never feeds back into it.
                                    CodeText {
                                        objectName: "enrollmentCodeText"
                                        Layout.alignment: Qt.AlignHCenter
                                        Layout.maximumWidth: codeBox.codeRoom
                                        horizontalAlignment: Text.AlignHCenter
                                        code: view.enrollmentCode
                                        font.family: ChildDeviceTheme.monospaceFamily
                                        font.pixelSize: root.codeSize
                                        font.weight: Font.Bold
                                        font.letterSpacing: root.codeLetterSpacing
                                        color: ChildDeviceTheme.childBlue
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "waitingRow"
                                Layout.fillWidth: true
                                visible: view.isPolling
                                implicitHeight: waitingRow.implicitHeight + 2 * Theme.standardPadding
                                radius: Theme.noticeRadius
                                color: Colors.opacity(Colors.brandBlue, Theme.noticeFillOpacity)
                                RowLayout {
                                    id: waitingRow
                                    anchors.fill: parent
                                    anchors.margins: Theme.standardPadding
                                    spacing: ChildDeviceTheme.featureSpacing
                                    ChildLoadingDots {}
                                    PlainText {
                                        Layout.fillWidth: true
                                        text: "Waiting for parent to complete enrollment..."
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.subheadlineSize
                                        color: Theme.secondaryText
                                        wrapMode: Text.WordWrap
                                    }
                                }
                            }
                            LinkButton {
                                id: cancelButton
                                objectName: "cancelEnrollmentButton"
                                Layout.alignment: Qt.AlignHCenter
                                Layout.topMargin: Theme.labelSpacing
                                text: "Cancel"
                                tint: Theme.secondaryText
                                fontWeight: Font.Normal
                                onClicked: view.cancelEnrollment()
                            }
                        }
                    }
                }

                Item { Layout.fillHeight: true; Layout.minimumHeight: root.flexibleSpace }
            }
        }
    }

    AlertBox {
        objectName: "childEnrollmentAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        // Every failure ends in the start state (an expired code is cleared just after the alert
        // rises), so the focus goes back to its button.
        returnFocusTo: startButton
        onAccepted: view.showError = false
    }
}
