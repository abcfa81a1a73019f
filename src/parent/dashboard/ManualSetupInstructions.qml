import QtQuick
import QtQuick.Layouts
import Norvanta

// The DNS set-up instructions of a registered console or TV: the confirmation, the DNS server
// address with "Copy IP Address", the numbered steps and the note, all as the service sent them.
ColumnLayout {
    id: root
    objectName: "manualSetupInstructions"
    // ManualEnrollmentViewModel.instructions.
    property var content: ({})
    readonly property real instructionsBadgeSize: 80
    readonly property real dashboardStepBadgeSize: 28
    readonly property real dashboardStepNumberSize: 12
    readonly property real dnsAddressSize: 17
    spacing: Theme.sectionSpacing
    // Gives the keyboard focus to the page's first control.
    function takeFocus() { copyButton.forceActiveFocus(Qt.OtherFocusReason) }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: Theme.sectionSpacing
        spacing: Theme.headerSpacing
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: root.instructionsBadgeSize
            implicitHeight: root.instructionsBadgeSize
            radius: width / 2
            color: Colors.opacity(Colors.brandGreen, Theme.tintFillOpacity)
            SymbolIcon { anchors.centerIn: parent; name: "checkmark.circle.fill"; size: DashboardTheme.manualBadgeSymbolSize; color: Colors.brandGreen }
        }
        PlainText {
            Layout.alignment: Qt.AlignHCenter
            text: "Device Added!"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title2Size
            font.weight: Font.Bold
            color: Theme.primaryText
        }
        SentenceText {
            objectName: "instructionsHeaderLine"
            Layout.fillWidth: true
            Layout.leftMargin: Theme.standardPadding
            Layout.rightMargin: Theme.standardPadding
            horizontalAlignment: Text.AlignHCenter
            text: root.content.headerLine || ""
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
    }

    Card {
        objectName: "dnsServerCard"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.standardPadding
        Layout.rightMargin: Theme.standardPadding
        shadowColor: "transparent"
        ColumnLayout {
            width: parent.width
            spacing: Theme.standardPadding
            RowLayout {
                SymbolIcon { name: "server.rack"; color: Colors.brandBlue }
                Heading { text: "DNS Server" }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: dnsBox.implicitHeight + 2 * Theme.standardPadding
                radius: Theme.buttonRadius
                color: (Theme.dark ? Theme.chipFillDark : Theme.chipFillLight)
                ColumnLayout {
                    id: dnsBox
                    x: Theme.standardPadding
                    y: Theme.standardPadding
                    width: parent.width - 2 * Theme.standardPadding
                    spacing: Theme.labelSpacing
                    // The address takes the room the label leaves and wraps anywhere in it.
                    RowLayout {
                        Layout.fillWidth: true
                        PlainText {
                            Layout.alignment: Qt.AlignTop
                            text: "IP Address:"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            color: Theme.secondaryText
                        }
                        CodeText {
                            objectName: "dnsServerAddress"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 0
                            horizontalAlignment: Text.AlignRight
                            code: root.content.dnsServerIP || ""
                            font.family: "monospace"
                            font.pixelSize: root.dnsAddressSize
                            font.weight: Font.DemiBold
                            color: Colors.brandBlue
                        }
                    }
                    LinkButton {
                        id: copyButton
                        objectName: "copyIPAddressButton"
                        symbol: "doc.on.doc"
                        text: "Copy IP Address"
                        fontWeight: Font.Normal
                        onClicked: ManualSetupInstructionsModel.copyIPAddress(root.content.dnsServerIP || "")
                    }
                }
            }
        }
    }

    Card {
        objectName: "stepsCard"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.standardPadding
        Layout.rightMargin: Theme.standardPadding
        shadowColor: "transparent"
        ColumnLayout {
            width: parent.width
            spacing: Theme.standardPadding
            RowLayout {
                Layout.fillWidth: true
                SymbolIcon { name: "list.number"; color: Colors.brandBlue }
                Heading { objectName: "stepsHeading"; Layout.fillWidth: true; Layout.preferredWidth: 0; text: root.content.stepsHeading || "" }
            }
            Repeater {
                model: root.content.steps || []
                RowLayout {
                    required property var modelData
                    Layout.fillWidth: true
                    spacing: Theme.standardPadding
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: root.dashboardStepBadgeSize
                        implicitHeight: root.dashboardStepBadgeSize
                        radius: width / 2
                        color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                        PlainText {
                            anchors.centerIn: parent
                            text: String(modelData.number)
                            font.family: Theme.fontFamily
                            font.pixelSize: root.dashboardStepNumberSize
                            font.weight: Font.Bold
                            color: Colors.brandBlue
                        }
                    }
                    SentenceText {
                        objectName: "setupStepText"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 0
                        Layout.alignment: Qt.AlignTop
                        text: modelData.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineSize
                        color: Theme.primaryText
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "noteBox"
        Layout.fillWidth: true
        Layout.leftMargin: Theme.standardPadding
        Layout.rightMargin: Theme.standardPadding
        Layout.bottomMargin: Theme.sectionSpacing
        implicitHeight: noteRow.implicitHeight + 2 * Theme.standardPadding
        radius: Theme.buttonRadius
        color: Colors.opacity(Colors.brandOrange, Theme.tintFillOpacity)
        RowLayout {
            id: noteRow
            x: Theme.standardPadding
            y: Theme.standardPadding
            width: parent.width - 2 * Theme.standardPadding
            spacing: Theme.labelSpacing
            SymbolIcon { name: "info.circle.fill"; color: Colors.brandOrange }
            SentenceText {
                objectName: "setupNote"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                text: root.content.note || ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
        }
    }

    // A heading; the steps' one holds the platform's name, so it wraps as a sentence.
    component Heading: SentenceText {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        color: Theme.primaryText
    }
}
