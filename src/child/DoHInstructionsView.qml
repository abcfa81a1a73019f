import QtQuick
import QtQuick.Layouts
import Norvanta

// The sheet that explains how to switch DNS protection on: automatically, or by hand.
FocusScope {
    id: root
    objectName: "doHInstructionsView"
    focus: true
    property ChildAppState childAppState
    readonly property alias model: view
    // The enable button's gradient, from the green of a state.
    readonly property var enableGreenGradient: [Colors.brandGreen, Qt.rgba(0.2, 0.7, 0.4, 1)]
    readonly property real monospaceEndpoint: 12
    readonly property real childDeviceHeaderSymbolSize: 32
    signal dismissed()

    DoHInstructionsViewModel {
        id: view
        childAppState: root.childAppState
        onDismiss: root.dismissed()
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
        title: "Setup Instructions"
        trailing: LinkButton {
            objectName: "instructionsDoneButton"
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
        contentWidth: width
        contentHeight: column.implicitHeight + 2 * Theme.standardPadding
        boundsBehavior: Flickable.DragOverBounds

        ColumnLayout {
            id: column
            x: Theme.standardPadding
            y: Theme.standardPadding
            width: scroller.width - 2 * Theme.standardPadding
            spacing: Theme.sectionSpacing

            // ---- Header ----
            ColumnLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: Theme.labelSpacing
                spacing: Theme.labelSpacing
                // Anchored, not a RowLayout: a row layout nested here kept the lock where its first
                // pass put it, centred on the title wrapped word by word at no width, so from 430
                // points wide (one line of title) the lock hung over the subtitle.
                Item {
                    Layout.fillWidth: true
                    implicitHeight: Math.max(lock.height, title.implicitHeight)
                    SymbolIcon { id: lock; objectName: "instructionsLock"; anchors.verticalCenter: parent.verticalCenter; name: "lock.fill"; size: root.childDeviceHeaderSymbolSize; color: Colors.brandBlue }
                    PlainText { id: title; anchors.left: lock.right; anchors.leftMargin: Theme.labelSpacing; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter; text: "Configure Internet Protection"; font.family: Theme.fontFamily; font.pixelSize: Theme.title2Size; font.weight: Font.Bold; color: Theme.primaryText; wrapMode: Text.WordWrap }
                }
                PlainText { objectName: "instructionsSubtitle"; Layout.fillWidth: true; text: "Norvanta can automatically configure DNS protection on your device."; font.family: Theme.fontFamily; font.pixelSize: Theme.subheadlineSize; color: Theme.secondaryText; wrapMode: Text.WordWrap }
            }

            // ---- Automatic card ----
            Card {
                Layout.fillWidth: true
                color: Theme.cardSurface
                shadowColor: ChildDeviceTheme.childDeviceCardShadow
                shadowRadius: ChildDeviceTheme.childDeviceCardShadowRadius
                shadowY: Theme.cardShadowY
                ColumnLayout {
                    width: parent.width
                    spacing: ChildDeviceTheme.featureSpacing
                    RowLayout {
                        spacing: Theme.labelSpacing
                        SymbolIcon { name: "wand.and.stars"; size: Theme.headlineSize; color: Colors.brandBlue }
                        PlainText { text: "Automatic Setup (Recommended)"; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Theme.primaryText }
                    }
                    PlainText {
                        Layout.fillWidth: true
                        text: "Tap below to enable DNS protection via VPN. You'll see a system prompt asking to allow VPN - this is safe and won't affect your internet speed."
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineSize
                        color: Theme.secondaryText
                        wrapMode: Text.WordWrap
                    }
                    GradientButton {
                        objectName: "instructionsEnableButton"
                        Layout.fillWidth: true
                        focus: true
                        text: view.isApplyingDNS ? "Configuring..." : "Enable Internet Protection"
                        symbol: "checkmark.shield.fill"
                        colors: root.enableGreenGradient
                        busy: view.isApplyingDNS
                        enabled: !view.isApplyingDNS
                        onClicked: view.enableProtection()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.cardLineSpacing
                        spacing: Theme.labelSpacing
                        SymbolIcon { Layout.alignment: Qt.AlignTop; name: "info.circle"; size: Theme.captionSize; color: Colors.brandBlue }
                        PlainText { Layout.fillWidth: true; text: "The VPN only intercepts DNS queries - your regular internet traffic goes directly to websites with no speed impact."; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; color: Theme.secondaryText; wrapMode: Text.WordWrap }
                    }
                }
            }

            // ---- OR ----
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: Theme.labelSpacing
                Layout.bottomMargin: Theme.labelSpacing
                spacing: Theme.labelSpacing
                Rectangle { Layout.fillWidth: true; height: Theme.hairline; color: Colors.opacity(Theme.secondaryText, ChildDeviceTheme.lineOpacity) }
                PlainText { text: "OR"; font.family: Theme.fontFamily; font.pixelSize: Theme.subheadlineSize; color: Theme.secondaryText }
                Rectangle { Layout.fillWidth: true; height: Theme.hairline; color: Colors.opacity(Theme.secondaryText, ChildDeviceTheme.lineOpacity) }
            }

            PlainText { text: "Manual Setup (Advanced)"; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Theme.primaryText }

            // ---- Steps ----
            Card {
                Layout.fillWidth: true
                padding: 0
                color: Theme.cardSurface
                shadowColor: ChildDeviceTheme.childDeviceCardShadow
                shadowRadius: ChildDeviceTheme.childDeviceCardShadowRadius
                shadowY: Theme.cardShadowY
                ColumnLayout {
                    width: parent.width
                    spacing: 0
                    Repeater {
                        model: view.steps
                        InstructionStep {
                            required property var modelData
                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.standardPadding
                            Layout.rightMargin: Theme.standardPadding
                            Layout.topMargin: modelData.number === 1 ? Theme.standardPadding : 0
                            Layout.bottomMargin: modelData.isLast ? Theme.standardPadding : 0
                            number: modelData.number
                            title: modelData.title
                            description: modelData.description
                            isLast: modelData.isLast
                        }
                    }
                }
            }

            // ---- Endpoint ----
            Card {
                Layout.fillWidth: true
                color: Theme.cardSurface
                shadowColor: ChildDeviceTheme.childDeviceCardShadow
                shadowRadius: ChildDeviceTheme.childDeviceCardShadowRadius
                shadowY: Theme.cardShadowY
                ColumnLayout {
                    width: parent.width
                    spacing: ChildDeviceTheme.featureSpacing
                    PlainText { text: "Your DoH Endpoint"; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Theme.primaryText }
                    Rectangle {
                        objectName: "instructionsEndpointBox"
                        Layout.fillWidth: true
                        implicitHeight: endpointText.implicitHeight + 2 * Theme.standardPadding
                        radius: Theme.noticeRadius
                        color: ChildDeviceTheme.insetFill
                        CodeText {
                            id: endpointText
                            objectName: "instructionsEndpoint"
                            anchors.fill: parent
                            anchors.margins: Theme.standardPadding
                            code: root.childAppState ? root.childAppState.dohEndpoint : ""
                            font.family: ChildDeviceTheme.monospaceFamily
                            font.pixelSize: root.monospaceEndpoint
                            color: Theme.primaryText
                        }
                    }
                    GradientButton {
                        objectName: "copyToClipboardButton"
                        // The sheet's last control: the note below it is read from here.
                        onActiveFocusChanged: if (activeFocus) FocusReveal.show(note)
                        Layout.fillWidth: true
                        text: "Copy to Clipboard"
                        symbol: "doc.on.doc"
                        colors: ChildDeviceTheme.primaryGradient
                        onClicked: view.copyEndpoint()
                    }
                }
            }

            // ---- Note ----
            Rectangle {
                id: note
                objectName: "instructionsNote"
                Layout.fillWidth: true
                implicitHeight: noteRow.implicitHeight + 2 * Theme.standardPadding
                radius: Theme.noticeRadius
                color: Colors.opacity(Colors.brandBlue, Theme.noticeFillOpacity)
                RowLayout {
                    id: noteRow
                    anchors.fill: parent
                    anchors.margins: Theme.standardPadding
                    spacing: Theme.labelSpacing
                    SymbolIcon { Layout.alignment: Qt.AlignTop; name: "info.circle.fill"; size: Theme.bodySize; color: Colors.brandBlue }
                    PlainText { Layout.fillWidth: true; text: "For system-wide DNS protection, you may need to install a configuration profile. Contact your parent for more information."; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; color: Theme.secondaryText; wrapMode: Text.WordWrap }
                }
            }
        }
    }
}
