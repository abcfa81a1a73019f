import QtQuick
import QtQuick.Layouts
import Norvanta

// The settings sheet of an enrolled child device.
FocusScope {
    id: root
    objectName: "childSettingsView"
    focus: true
    property ChildAppState childAppState
    property bool animated: true
    readonly property alias model: view
    readonly property VPNDNSManager vpn: view.vpnManager
    readonly property real monospaceSmall: 11
    signal dismissed()

    ChildSettingsViewModel {
        id: view
        childAppState: root.childAppState
        onDismiss: root.dismissed()
    }

    // Reconnect and Enable go with the state their press changes: the focus one of them held moves
    // on to the next control, so no key reaches a hidden button.
    function protectionButtonShown(button) {
        if (!button.visible && button.activeFocus) copyEndpointButton.forceActiveFocus(Qt.OtherFocusReason)
    }

    Rectangle {
        anchors.fill: parent
        color: ChildDeviceTheme.groupedBackground
    }

    NavigationBar {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        z: 1
        enabled: !view.showResetConfirmation
        title: "Settings"
        trailing: LinkButton {
            objectName: "settingsDoneButton"
            anchors.right: parent.right
            anchors.rightMargin: Theme.standardPadding / 2
            anchors.verticalCenter: parent.verticalCenter
            text: "Done"
            fontWeight: Font.DemiBold
            onClicked: root.dismissed()
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.topMargin: bar.height
        enabled: !view.showResetConfirmation
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * Theme.sectionSpacing
        boundsBehavior: Flickable.DragOverBounds

        AdaptiveContent {
            id: content
            y: Theme.sectionSpacing
            width: scroller.width
            implicitHeight: column.implicitHeight

            ColumnLayout {
                id: column
                x: Theme.standardPadding
                width: content.contentWidth - 2 * Theme.standardPadding
                spacing: Theme.sectionSpacing

                ChildSettingsSection {
                    Layout.fillWidth: true
                    header: "Device Information"
                    ChildSettingsRow {
                        objectName: "deviceIdRow"
                        width: parent.width
                        icon: "iphone"
                        label: "Device ID"
                        value: view.deviceIdText
                    }
                    ChildSettingsRow {
                        width: parent.width
                        icon: "checkmark.circle.fill"
                        iconColor: Colors.brandGreen
                        label: "Status"
                        value: "Enrolled"
                        valueColor: Colors.brandGreen
                    }
                    ChildSettingsRow {
                        objectName: "serverConnectionRow"
                        readonly property bool connected: root.childAppState !== null && root.childAppState.isConnectedToServer
                        width: parent.width
                        icon: "wifi"
                        iconColor: connected ? Colors.brandGreen : Theme.systemOrange
                        label: "Server Connection"
                        value: connected ? "Connected" : "Disconnected"
                        valueColor: iconColor
                    }
                }

                ChildSettingsSection {
                    objectName: "protectionSection"
                    Layout.fillWidth: true
                    header: "Internet Protection"
                    ChildSettingsRow {
                        objectName: "vpnStatusRow"
                        width: parent.width
                        icon: root.vpn.isConnected ? "checkmark.shield.fill" : "shield.slash"
                        iconColor: root.vpn.isConnected ? Colors.brandGreen : Theme.systemOrange
                        label: "VPN Status"
                        value: root.vpn.statusMessage
                        valueColor: iconColor
                    }
                    ChildSettingsRow {
                        objectName: "configurationRow"
                        width: parent.width
                        icon: "gear"
                        label: "Configuration"
                        value: root.vpn.isConfigured ? "Configured" : "Not Set Up"
                        valueSize: Theme.captionSize
                    }
                    LinkButton {
                        objectName: "settingsReconnectButton"
                        onVisibleChanged: root.protectionButtonShown(this)
                        visible: view.showsReconnect
                        symbol: "arrow.triangle.2.circlepath"
                        text: "Reconnect VPN"
                        fontSize: Theme.bodySize
                        fontWeight: Font.Normal
                        onClicked: view.reconnectVPN()
                    }
                    LinkButton {
                        objectName: "settingsEnableButton"
                        onVisibleChanged: root.protectionButtonShown(this)
                        visible: view.showsEnable
                        symbol: "checkmark.shield.fill"
                        text: "Enable Internet Protection"
                        fontSize: Theme.bodySize
                        fontWeight: Font.Normal
                        onClicked: view.enableProtection()
                    }
                    Column {
                        width: parent.width
                        spacing: Theme.labelSpacing
                        PlainText { text: "DoH Endpoint"; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; color: Theme.secondaryText }
                        CodeText {
                            objectName: "endpointText"
                            width: parent.width
                            code: root.childAppState ? root.childAppState.dohEndpoint : ""
                            font.family: ChildDeviceTheme.monospaceFamily
                            font.pixelSize: root.monospaceSmall
                            color: Theme.primaryText
                        }
                    }
                    Column {
                        width: parent.width
                        visible: root.childAppState !== null && root.childAppState.dohBaseUrl !== ""
                        spacing: Theme.labelSpacing
                        PlainText { text: "DoH Base URL"; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; color: Theme.secondaryText }
                        CodeText {
                            objectName: "baseUrlText"
                            width: parent.width
                            code: root.childAppState ? root.childAppState.dohBaseUrl : ""
                            font.family: ChildDeviceTheme.monospaceFamily
                            font.pixelSize: root.monospaceSmall
                            color: Theme.primaryText
                        }
                    }
                    LinkButton {
                        id: copyEndpointButton
                        objectName: "copyEndpointButton"
                        symbol: "doc.on.doc"
                        text: "Copy DoH Endpoint"
                        fontSize: Theme.bodySize
                        fontWeight: Font.Normal
                        onClicked: view.copyEndpoint()
                    }
                }

                ChildSettingsSection {
                    Layout.fillWidth: true
                    header: "Actions"
                    LinkButton {
                        objectName: "forceSyncButton"
                        symbol: "arrow.clockwise"
                        text: "Force Sync"
                        fontSize: Theme.bodySize
                        fontWeight: Font.Normal
                        onClicked: view.forceSync()
                    }
                    LinkButton {
                        id: resetButton
                        objectName: "resetEnrollmentButton"
                        symbol: "arrow.counterclockwise"
                        text: "Reset Enrollment"
                        tint: Colors.brandRed
                        fontSize: Theme.bodySize
                        fontWeight: Font.Normal
                        onClicked: view.showResetConfirmation = true
                    }
                }
            }
        }
    }

    AlertBox {
        objectName: "resetConfirmation"
        shown: view.showResetConfirmation
        animated: root.animated
        title: "Reset Enrollment?"
        message: "This will remove this device from parental monitoring. You will need to enroll again."
        buttonText: "Reset"
        cancelText: "Cancel"
        destructive: true
        onAccepted: view.resetEnrollment()
        onCancelled: view.showResetConfirmation = false
    }
}
