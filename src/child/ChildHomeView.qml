import QtQuick
import QtQuick.Layouts
import Norvanta

// The home screen of an enrolled child device: the link to the service, the state of DNS
// protection with the action that fits it, the last check-in, and the way to the settings.
FocusScope {
    id: root
    objectName: "childHomeView"
    focus: true
    property ChildAppState childAppState
    property bool animated: true
    readonly property alias model: view
    readonly property bool sheetShown: view.showSettings || view.showDoHInstructions
    // The reconnect button's gradient, from the orange of a state.
    readonly property var reconnectGradient: [Theme.systemOrange, Qt.rgba(1.0, 0.6, 0.2, 1)]
    readonly property real homeLogoSize: 100
    readonly property real homeHeaderTop: 20
    readonly property real homeHeaderBottom: 10
    readonly property real statusCardRadius: 20
    readonly property real statusCardPadding: 24
    readonly property real statusCardShadowY: 6
    readonly property real childDeviceStatusCircleSize: 120
    readonly property real statusSymbolSize: 50
    readonly property real statusRingWidth: 3
    readonly property real pulseScale: 1.1
    readonly property real pulseOpacity: 0.6
    readonly property int pulseDuration: 1500
    readonly property real protectionIconSize: 50
    readonly property real protectionSymbolSize: 24
    readonly property real statusCardsSpacing: 12
    readonly property real gearSize: 18

    ChildHomeViewModel {
        id: view
        childAppState: root.childAppState
    }

    // A protection card goes when the state changes, often by its own button's press: the focus its
    // button held moves to the gear, so no key reaches a hidden button.
    function cardButtonShown(button) {
        if (!button.visible && button.activeFocus) settingsButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    Rectangle {
        anchors.fill: parent
        color: ChildDeviceTheme.groupedBackground
    }

    // ---- Navigation bar: the title and the gear ----
    NavigationBar {
        id: bar
        objectName: "childHomeBar"
        anchors.left: parent.left
        anchors.right: parent.right
        z: 1
        enabled: !root.sheetShown
        title: "Norvanta"
        trailing: LinkButton {
            id: settingsButton
            objectName: "childSettingsButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.standardPadding / 2
            anchors.verticalCenter: parent.verticalCenter
            symbol: "gear"
            symbolSize: root.gearSize
            accessibleName: "Settings"
            onClicked: view.showSettings = true
        }
    }

    Flickable {
        id: scroller
        objectName: "childHomeScroll"
        anchors.fill: parent
        anchors.topMargin: bar.height
        enabled: !root.sheetShown
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.standardPadding
        boundsBehavior: Flickable.DragOverBounds

        AdaptiveContent {
            id: content
            y: Theme.standardPadding
            width: scroller.width
            implicitHeight: column.implicitHeight

            ColumnLayout {
                id: column
                x: Theme.standardPadding
                width: content.contentWidth - 2 * Theme.standardPadding
                spacing: Theme.sectionSpacing

                // ---- Header ----
                ColumnLayout {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: root.homeHeaderTop
                    Layout.bottomMargin: root.homeHeaderBottom
                    spacing: Theme.headerSpacing
                    Item {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: root.homeLogoSize
                        Layout.preferredHeight: root.homeLogoSize
                        Shadow {
                            source: homeLogo
                            color: Colors.opacity(Colors.brandBlue, Theme.accentShadowOpacity)
                            radius: Theme.buttonShadowRadius
                            offsetY: Theme.buttonShadowY
                            cornerRadius: root.homeLogoSize / 2
                        }
                        VectorImage {
                            id: homeLogo
                            anchors.fill: parent
                            source: "NorvantaLogo.svg"
                            Accessible.role: Accessible.Graphic
                            Accessible.name: "Norvanta"
                        }
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Norvanta Child"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.title2Size
                        font.weight: Font.Bold
                        color: Theme.primaryText
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Your internet is being monitored for safety"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineSize
                        color: Theme.secondaryText
                        horizontalAlignment: Text.AlignHCenter
                    }
                }

                // ---- Status card ----
                Card {
                    id: statusCard
                    objectName: "childStatusCard"
                    Layout.fillWidth: true
                    radius: root.statusCardRadius
                    padding: root.statusCardPadding
                    color: Theme.cardSurface
                    shadowColor: Qt.rgba(0, 0, 0, Theme.dark ? 0 : 0.08)
                    shadowRadius: Theme.cardShadowRadius
                    shadowY: root.statusCardShadowY
                    readonly property color accent: view.isServerConnected ? Colors.brandGreen : Theme.systemOrange

                    ColumnLayout {
                        id: statusColumn
                        width: parent.width
                        spacing: ChildDeviceTheme.stateSpacing
                        Item {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.preferredWidth: root.childDeviceStatusCircleSize
                            Layout.preferredHeight: root.childDeviceStatusCircleSize
                            Component.onCompleted: view.statusCircleShown()
                            GradientBox {
                                anchors.fill: parent
                                cornerRadius: width / 2
                                colors: [Colors.opacity(statusCard.accent, 0.3),
                                         Colors.opacity(statusCard.accent, 0.1)]
                            }
                            Rectangle {
                                objectName: "statusRing"
                                anchors.fill: parent
                                radius: width / 2
                                color: "transparent"
                                border.width: root.statusRingWidth
                                border.color: statusCard.accent
                                scale: view.isPulsing && pulse.on ? root.pulseScale : 1
                                opacity: view.isPulsing && pulse.on ? root.pulseOpacity : 1
                                Behavior on scale { enabled: root.animated; NumberAnimation { duration: root.pulseDuration; easing.type: Easing.InOutQuad } }
                                Behavior on opacity { enabled: root.animated; NumberAnimation { duration: root.pulseDuration; easing.type: Easing.InOutQuad } }
                                // Breathes out and back for as long as the screen shows.
                                QtObject { id: pulse; property bool on: true }
                                SequentialAnimation {
                                    running: root.animated && view.isPulsing
                                    loops: Animation.Infinite
                                    PropertyAction { target: pulse; property: "on"; value: false }
                                    PauseAnimation { duration: root.pulseDuration }
                                    PropertyAction { target: pulse; property: "on"; value: true }
                                    PauseAnimation { duration: root.pulseDuration }
                                }
                            }
                            SymbolIcon {
                                anchors.centerIn: parent
                                name: view.statusSymbol
                                size: root.statusSymbolSize
                                color: statusCard.accent
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: Theme.titleSpacing
                            PlainText {
                                objectName: "statusTitle"
                                Layout.alignment: Qt.AlignHCenter
                                text: view.statusTitle
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.title2Size
                                font.weight: Font.Bold
                                color: statusCard.accent
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: view.statusSubtitle
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                            }
                        }
                    }
                }

                // ---- Status cards ----
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: root.statusCardsSpacing
                    ChildStatusCard {
                        objectName: "serverStatusCard"
                        Layout.fillWidth: true
                        title: "Server Connection"
                        value: view.serverConnectionText
                        icon: "wifi"
                        isPositive: view.isServerConnected
                    }
                    ChildStatusCard {
                        objectName: "protectionStatusCard"
                        Layout.fillWidth: true
                        title: "Internet Protection"
                        value: view.vpnStatusText
                        icon: "lock.fill"
                        isPositive: view.protectionCard === ChildHomeViewModel.Active
                    }
                }

                // ---- Protection card: exactly one of four ----
                Card {
                    objectName: "protectionCard"
                    Layout.fillWidth: true
                    color: Theme.cardSurface
                    shadowColor: ChildDeviceTheme.childDeviceCardShadow
                    shadowRadius: ChildDeviceTheme.childDeviceCardShadowRadius
                    shadowY: Theme.cardShadowY

                    ColumnLayout {
                        width: parent.width
                        spacing: 0

                        RowLayout {
                            objectName: "activeProtection"
                            Layout.fillWidth: true
                            visible: view.protectionCard === ChildHomeViewModel.Active
                            spacing: Theme.fieldSpacing
                            Rectangle {
                                Layout.preferredWidth: root.protectionIconSize
                                Layout.preferredHeight: root.protectionIconSize
                                radius: width / 2
                                color: Colors.opacity(Colors.brandGreen, 0.2)
                                SymbolIcon {
                                    anchors.centerIn: parent
                                    name: "checkmark.circle.fill"
                                    size: root.protectionSymbolSize
                                    color: Colors.brandGreen
                                }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.cardLineSpacing
                                PlainText { text: "Internet Protection Active"; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Colors.brandGreen }
                                PlainText { Layout.fillWidth: true; text: "Your browsing is protected by Norvanta"; font.family: Theme.fontFamily; font.pixelSize: Theme.subheadlineSize; color: Theme.secondaryText; wrapMode: Text.WordWrap }
                            }
                        }

                        RowLayout {
                            objectName: "connectingProtection"
                            Layout.fillWidth: true
                            visible: view.protectionCard === ChildHomeViewModel.Connecting
                            spacing: Theme.fieldSpacing
                            Item {
                                Layout.preferredWidth: root.protectionIconSize
                                Layout.preferredHeight: root.protectionIconSize
                                ActivityIndicator { anchors.centerIn: parent; isAnimating: parent.visible }
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: Theme.cardLineSpacing
                                PlainText { text: "Connecting..."; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Theme.systemOrange }
                                PlainText { Layout.fillWidth: true; text: "Setting up DNS protection"; font.family: Theme.fontFamily; font.pixelSize: Theme.subheadlineSize; color: Theme.secondaryText; wrapMode: Text.WordWrap }
                            }
                        }

                        ColumnLayout {
                            objectName: "disconnectedProtection"
                            Layout.fillWidth: true
                            visible: view.protectionCard === ChildHomeViewModel.Disconnected
                            spacing: ChildDeviceTheme.featureSpacing
                            RowLayout {
                                spacing: Theme.labelSpacing
                                SymbolIcon { name: "exclamationmark.triangle.fill"; size: Theme.headlineSize; color: Theme.systemOrange }
                                PlainText { text: "VPN Disconnected"; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Theme.primaryText }
                            }
                            PlainText {
                                Layout.fillWidth: true
                                text: "DNS protection is configured but not currently active. Tap below to reconnect."
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                                wrapMode: Text.WordWrap
                            }
                            GradientButton {
                                objectName: "reconnectVPNButton"
                                onVisibleChanged: root.cardButtonShown(this)
                                Layout.fillWidth: true
                                text: "Reconnect VPN"
                                symbol: "arrow.clockwise"
                                colors: root.reconnectGradient
                                onClicked: view.enableProtection()
                            }
                        }

                        ColumnLayout {
                            objectName: "requiredProtection"
                            Layout.fillWidth: true
                            visible: view.protectionCard === ChildHomeViewModel.ProtectionRequired
                            spacing: ChildDeviceTheme.featureSpacing
                            RowLayout {
                                spacing: Theme.labelSpacing
                                SymbolIcon { name: "shield.slash"; size: Theme.headlineSize; color: Theme.systemOrange }
                                PlainText { text: "Internet Protection Required"; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Theme.primaryText }
                            }
                            PlainText {
                                objectName: "protectionRequiredText"
                                Layout.fillWidth: true
                                text: view.protectionRequiredText
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                                wrapMode: Text.WordWrap
                            }
                            GradientButton {
                                objectName: "enableProtectionButton"
                                onVisibleChanged: root.cardButtonShown(this)
                                Layout.fillWidth: true
                                text: "Enable Internet Protection"
                                symbol: "shield.fill"
                                colors: ChildDeviceTheme.primaryGradient
                                onClicked: view.enableProtection()
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: Theme.cardLineSpacing
                                spacing: Theme.labelSpacing
                                SymbolIcon { Layout.alignment: Qt.AlignTop; name: "info.circle"; size: Theme.captionSize; color: Colors.brandBlue }
                                PlainText { Layout.fillWidth: true; text: "This VPN only filters DNS - your internet speed won't be affected."; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; color: Theme.secondaryText; wrapMode: Text.WordWrap }
                            }
                            LinkButton {
                                id: instructionsButton
                                objectName: "setupInstructionsButton"
                                onVisibleChanged: root.cardButtonShown(this)
                                text: "Setup Instructions"
                                fontSize: Theme.captionSize
                                onClicked: view.showDoHInstructions = true
                            }
                        }
                    }
                }

                // ---- Last check-in ----
                Rectangle {
                    objectName: "lastCheckinRow"
                    Layout.fillWidth: true
                    visible: view.hasLastCheckin
                    implicitHeight: checkinRow.implicitHeight + 2 * Theme.standardPadding
                    radius: Theme.noticeRadius
                    color: Theme.cardSurface
                    RowLayout {
                        id: checkinRow
                        anchors.fill: parent
                        anchors.margins: Theme.standardPadding
                        spacing: Theme.labelSpacing
                        SymbolIcon { name: "clock"; size: Theme.captionSize; color: Theme.secondaryText }
                        PlainText {
                            objectName: "lastCheckinText"
                            Layout.fillWidth: true
                            text: view.lastCheckinText
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondaryText
                        }
                        LinkButton {
                            objectName: "refreshButton"
                            text: "Refresh"
                            fontSize: Theme.captionSize
                            onClicked: view.refresh()
                        }
                    }
                }
            }
        }
    }

    SheetPresenter {
        objectName: "childSettingsSheet"
        presented: view.showSettings
        animated: root.animated
        returnFocusTo: settingsButton
        onDismissRequested: view.showSettings = false
        sheetFile: "ChildSettingsView.qml"
        sheetProperties: ({
            childAppState: Qt.binding(() => root.childAppState),
            animated: Qt.binding(() => root.animated)
        })
    }

    SheetPresenter {
        objectName: "doHInstructionsSheet"
        presented: view.showDoHInstructions
        animated: root.animated
        onDismissRequested: view.showDoHInstructions = false
        sheetFile: "DoHInstructionsView.qml"
        sheetProperties: ({
            childAppState: Qt.binding(() => root.childAppState)
        })
    }

    Component.onCompleted: view.appeared()
}
