import QtQuick
import QtQuick.Layouts
import Norvanta

// The family's home network: before set-up, what it does and the button that creates it for the
// address the service sees; afterwards whether that address still matches, both addresses, the
// policy and the console guidance. A sheet of the dashboard; it loads each time it is shown.
FocusScope {
    id: root
    objectName: "homeNetworkView"
    focus: true
    property bool animated: true
    readonly property alias model: view
    readonly property real wifiCircleSize: 100
    readonly property real wifiSymbolSize: 50
    readonly property real stepCircleSize: 24
    readonly property real familyStepNumberSize: 12
    readonly property real insetRadius: 12
    readonly property int bannerLines: 3
    signal closeRequested()

    HomeNetworkViewModel {
        id: view
        onDismissRequested: root.closeRequested()
    }
    Component.onCompleted: view.loadHomeNetwork()

    readonly property color insetColor: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
    readonly property bool covered: view.showError || view.showCreateConfirmation || view.showUpdateIPConfirmation
                                    || instructions.visible

    Rectangle { anchors.fill: parent; color: root.insetColor }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !root.covered

        SheetBar {
            Layout.fillWidth: true
            z: 2
            title: "Home Network"
            trailingText: "Done"
            trailingBold: true
            onTrailingClicked: view.done()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "homeNetworkLoading"
                anchors.centerIn: parent
                visible: view.isLoading
                spacing: Theme.labelSpacing
                ActivityIndicator { Layout.alignment: Qt.AlignHCenter; isAnimating: parent.visible }
                PlainText {
                    text: "Loading..."
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondaryText
                }
            }

            // Not set up
            Flickable {
                id: notSetUp
                objectName: "notSetUpView"
                anchors.fill: parent
                visible: !view.isLoading && !view.hasHomeNetwork
                clip: true
                contentWidth: width
                contentHeight: notSetUpContent.implicitHeight
                boundsBehavior: Flickable.DragOverBounds
                AdaptiveContent {
                    id: notSetUpContent
                    width: notSetUp.width
                    maxWidth: Theme.contentMaxWidth
                    implicitHeight: notSetUpColumn.implicitHeight
                    ColumnLayout {
                        id: notSetUpColumn
                        width: parent.width
                        spacing: Theme.sectionSpacing

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: Theme.sectionSpacing
                            spacing: Theme.standardPadding
                            Rectangle {
                                Layout.alignment: Qt.AlignHCenter
                                implicitWidth: root.wifiCircleSize
                                implicitHeight: root.wifiCircleSize
                                radius: width / 2
                                color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                                SymbolIcon { anchors.centerIn: parent; name: "wifi"; size: root.wifiSymbolSize; color: Colors.brandBlue }
                            }
                            PlainText {
                                Layout.alignment: Qt.AlignHCenter
                                text: "Home Network Filtering"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.title2Size
                                font.weight: Font.Bold
                                color: Theme.primaryText
                                Accessible.role: Accessible.Heading
                                Accessible.name: text
                            }
                            PlainText {
                                Layout.fillWidth: true
                                Layout.leftMargin: Theme.standardPadding
                                Layout.rightMargin: Theme.standardPadding
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.WordWrap
                                text: "Filter all game consoles and smart TVs on your home network with a single policy."
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                            }
                        }

                        HomeCard {
                            objectName: "currentIPCard"
                            ColumnLayout {
                                width: parent.width
                                spacing: Theme.labelSpacing
                                CardHeader { symbol: "network"; title: "Your Current IP" }
                                Rectangle {
                                    Layout.fillWidth: true
                                    implicitHeight: currentIPText.implicitHeight + 2 * Theme.standardPadding
                                    radius: root.insetRadius
                                    color: root.insetColor
                                    CodeText {
                                        id: currentIPText
                                        objectName: "notSetUpCurrentIP"
                                        horizontalAlignment: Text.AlignLeft
                                        anchors.left: parent.left
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.margins: Theme.standardPadding
                                        code: view.currentIP === "" ? "Detecting..." : view.currentIP
                                        font.family: FamilyTheme.monospacedFamily
                                        font.pixelSize: Theme.bodySize
                                        color: Theme.secondaryText
                                    }
                                }
                            }
                        }

                        HomeCard {
                            objectName: "howItWorksCard"
                            ColumnLayout {
                                width: parent.width
                                spacing: Theme.standardPadding
                                CardHeader { symbol: "questionmark.circle"; title: "How It Works" }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: Theme.labelSpacing
                                    Step { number: "1"; text: "Set up Home Network filtering while at home" }
                                    Step { number: "2"; text: "Configure your consoles to use Norvanta DNS" }
                                    Step { number: "3"; text: "All devices on your home network share one policy" }
                                    Step { number: "4"; text: "If your IP changes, tap 'Update IP' while at home" }
                                }
                            }
                        }

                        GradientButton {
                            objectName: "setUpHomeNetworkButton"
                            Layout.fillWidth: true
                            Layout.leftMargin: Theme.standardPadding
                            Layout.rightMargin: Theme.standardPadding
                            Layout.bottomMargin: Theme.sectionSpacing
                            symbol: "plus.circle.fill"
                            text: "Set Up Home Network"
                            onClicked: view.showCreateConfirmation = true
                        }
                    }
                }
            }

            // Set up
            Flickable {
                id: setUp
                objectName: "setUpView"
                anchors.fill: parent
                visible: !view.isLoading && view.hasHomeNetwork
                clip: true
                contentWidth: width
                contentHeight: setUpContent.implicitHeight + 2 * Theme.standardPadding
                boundsBehavior: Flickable.DragOverBounds
                AdaptiveContent {
                    id: setUpContent
                    y: Theme.standardPadding
                    width: setUp.width
                    maxWidth: Theme.wideContentMaxWidth
                    implicitHeight: setUpColumn.implicitHeight
                    ColumnLayout {
                        id: setUpColumn
                        objectName: "setUpColumn"
                        width: parent.width
                        spacing: Theme.sectionSpacing

                        HomeCard {
                            objectName: "statusCard"
                            color: Colors.opacity(view.ipMatches ? Colors.brandGreen : Colors.brandOrange, Theme.tintFillOpacity)
                            ColumnLayout {
                                width: parent.width
                                spacing: Theme.standardPadding
                                RowLayout {
                                    Layout.fillWidth: true
                                    SymbolIcon {
                                        name: view.ipMatches ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                                        color: view.ipMatches ? Colors.brandGreen : Colors.brandOrange
                                    }
                                    PlainText {
                                        objectName: "statusTitle"
                                        Layout.fillWidth: true
                                        text: view.ipMatches ? "Connected" : "IP Mismatch"
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.headlineSize
                                        font.weight: Font.DemiBold
                                        color: Theme.primaryText
                                        Accessible.role: Accessible.Heading
                                        Accessible.name: text
                                    }
                                }
                                PlainText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: view.ipMatches ? "Your consoles and smart TVs are being filtered."
                                                         : "Your current IP doesn't match your home network. If you're at home and your IP changed, tap 'Update IP' below."
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.subheadlineSize
                                    color: Theme.secondaryText
                                }
                            }
                        }

                        HomeCard {
                            objectName: "ipAddressCard"
                            ColumnLayout {
                                width: parent.width
                                spacing: Theme.standardPadding
                                CardHeader { symbol: "network"; title: "IP Address" }
                                InsetPanel {
                                    LabelRow { objectName: "registeredIPRow"; label: "Registered IP:"; value: view.registeredIP; monospaced: true }
                                    LabelRow {
                                        objectName: "currentIPRow"
                                        label: "Current IP:"
                                        value: view.currentIP
                                        monospaced: true
                                        valueColor: view.ipMatches ? Colors.brandGreen : Colors.brandOrange
                                    }
                                    LabelRow { label: "Last updated:"; value: view.lastUpdated; valueSize: Theme.captionSize; valueColor: Theme.secondaryText }
                                }
                                TintedButton {
                                    objectName: "updateIPButton"
                                    Layout.fillWidth: true
                                    enabled: !view.isUpdatingIP
                                    symbol: view.isUpdatingIP ? "" : "arrow.triangle.2.circlepath"
                                    text: view.isUpdatingIP ? "Updating..." : "Update Home Network IP"
                                    symbolSize: Theme.subheadlineSize
                                    fontSize: Theme.subheadlineSize
                                    onClicked: view.showUpdateIPConfirmation = true
                                    ActivityIndicator {
                                        anchors.verticalCenter: parent.verticalCenter
                                        anchors.right: parent.horizontalCenter
                                        anchors.rightMargin: Theme.standardPadding * 3
                                        visible: view.isUpdatingIP
                                        isAnimating: visible
                                        color: Colors.brandBlue
                                    }
                                }
                                PlainText {
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.WordWrap
                                    text: "Only tap this button while connected to your home Wi-Fi"
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.captionSize
                                    color: Theme.secondaryText
                                }
                            }
                        }

                        HomeCard {
                            objectName: "policyCard"
                            visible: view.hasPolicy
                            ColumnLayout {
                                width: parent.width
                                spacing: Theme.standardPadding
                                CardHeader { symbol: "checkmark.shield.fill"; title: "Filtering Policy" }
                                InsetPanel {
                                    LabelRow { objectName: "policyModeRow"; label: "Mode:"; value: view.policyMode }
                                    LabelRow {
                                        label: "Internet blocked:"
                                        value: view.internetBlocked ? "Yes" : "No"
                                        valueColor: view.internetBlocked ? Colors.brandRed : Colors.brandGreen
                                    }
                                    LabelRow { label: "Blocked domains:"; value: String(view.blockedDomainCount) }
                                }
                                PlainText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: "To manage blocked domains, go to an individual device and the policy will apply to all home network devices."
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.captionSize
                                    color: Theme.secondaryText
                                }
                            }
                        }

                        HomeCard {
                            objectName: "consoleSetupCard"
                            ColumnLayout {
                                width: parent.width
                                spacing: Theme.standardPadding
                                CardHeader { symbol: "gamecontroller.fill"; title: "Console DNS Setup" }
                                PlainText {
                                    Layout.fillWidth: true
                                    wrapMode: Text.WordWrap
                                    text: "Configure your game consoles and smart TVs to use the Norvanta DNS server. They will automatically be filtered using your Home Network policy."
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.subheadlineSize
                                    color: Theme.secondaryText
                                }
                                Pressable {
                                    id: setupInstructionsLink
                                    objectName: "setupInstructionsLink"
                                    Layout.fillWidth: true
                                    implicitHeight: linkRow.implicitHeight + 2 * Theme.standardPadding
                                    accessibleName: "View Setup Instructions"
                                    accessibleRole: Accessible.Link
                                    focusRadius: Theme.buttonRadius
                                    onClicked: instructions.visible = true
                                    Rectangle {
                                        anchors.fill: parent
                                        radius: Theme.buttonRadius
                                        color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                                    }
                                    RowLayout {
                                        id: linkRow
                                        anchors.fill: parent
                                        anchors.margins: Theme.standardPadding
                                        PlainText {
                                            Layout.fillWidth: true
                                            text: "View Setup Instructions"
                                            font.family: Theme.fontFamily
                                            font.pixelSize: Theme.subheadlineSize
                                            color: Colors.brandBlue
                                        }
                                        SymbolIcon { name: "chevron.right"; size: Theme.subheadlineSize; color: Colors.brandBlue }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            // The success banner, over the set-up layout only.
            Item {
                objectName: "successBanner"
                // As wide as the content column beneath it, not the window.
                anchors.horizontalCenter: parent.horizontalCenter
                width: setUpContent.contentWidth
                anchors.top: parent.top
                height: banner.implicitHeight + 2 * Theme.standardPadding
                readonly property bool shown: view.showSuccessMessage && setUp.visible
                visible: opacity > 0
                opacity: shown ? 1 : 0
                anchors.topMargin: shown ? 0 : -height
                Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration; easing.type: Easing.InOutQuad } }
                Behavior on anchors.topMargin { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration; easing.type: Easing.InOutQuad } }
                Rectangle {
                    id: banner
                    objectName: "successBannerBox"
                    anchors.fill: parent
                    anchors.margins: Theme.standardPadding
                    implicitHeight: bannerRow.implicitHeight + 2 * Theme.standardPadding
                    radius: Theme.buttonRadius
                    color: Colors.brandGreen
                    Accessible.role: Accessible.AlertMessage
                    Accessible.name: view.successMessage
                    RowLayout {
                        id: bannerRow
                        anchors.fill: parent
                        anchors.margins: Theme.standardPadding
                        SymbolIcon { name: "checkmark.circle.fill"; color: Theme.labelOnAccent }
                        // The banner lies over the page: a message of any length keeps it small.
                        SentenceText {
                            objectName: "successBannerText"
                            Layout.fillWidth: true
                            maximumLineCount: root.bannerLines
                            text: view.successMessage
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.labelOnAccent
                        }
                    }
                }
            }
        }
    }

    // The page pushed by "View Setup Instructions": the instruction alone, with a way back.
    FocusScope {
        id: instructions
        objectName: "setupInstructionsPage"
        anchors.fill: parent
        visible: false
        z: 100
        onVisibleChanged: {
            if (visible) backButton.forceActiveFocus()
            // Later: the screen beneath turns enabled again by its own binding first.
            else Qt.callLater(giveFocusBack)
        }
        function giveFocusBack() {
            if (!visible) FocusReturn.giveBack(instructions, setupInstructionsLink, root, Window.activeFocusItem)
        }
        Rectangle { anchors.fill: parent; color: root.insetColor }
        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            SheetBar {
                Layout.fillWidth: true
                LinkButton {
                    id: backButton
                    objectName: "instructionsBackButton"
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.standardPadding
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.left"
                    text: "Back"
                    fontSize: Theme.bodySize
                    fontWeight: Font.Normal
                    onClicked: instructions.visible = false
                }
            }
            PlainText {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: Theme.standardPadding
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                wrapMode: Text.WordWrap
                text: "Add a console using the 'Add Device' button on the Devices screen to see DNS setup instructions."
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                color: Theme.primaryText
            }
        }
        Keys.onEscapePressed: instructions.visible = false
    }

    AlertBox {
        objectName: "createConfirmation"
        shown: view.showCreateConfirmation
        animated: root.animated
        destructive: false
        title: "Set Up Home Network"
        message: view.createConfirmationMessage
        cancelText: "Not Now"
        buttonText: "I'm at Home - Set Up"
        onAccepted: view.createHomeNetwork()
        onCancelled: view.showCreateConfirmation = false
    }
    AlertBox {
        objectName: "updateIPConfirmation"
        shown: view.showUpdateIPConfirmation
        animated: root.animated
        destructive: false
        title: "Update Home Network IP"
        message: view.updateConfirmationMessage
        buttonText: "Update IP"
        cancelText: "Cancel"
        onAccepted: view.updateIP()
        onCancelled: view.showUpdateIPConfirmation = false
    }
    AlertBox {
        objectName: "homeNetworkErrorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }
    Keys.onEscapePressed: view.done()

    component HomeCard: Card {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.standardPadding
        Layout.rightMargin: Theme.standardPadding
        shadowColor: "transparent"
    }
    component CardHeader: RowLayout {
        property string symbol
        property string title
        Layout.fillWidth: true
        SymbolIcon { name: parent.symbol; color: Colors.brandBlue }
        PlainText {
            Layout.fillWidth: true
            text: parent.title
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
    component InsetPanel: Rectangle {
        objectName: "insetPanel"
        default property alias rows: panelColumn.data
        Layout.fillWidth: true
        implicitHeight: panelColumn.implicitHeight + 2 * Theme.standardPadding
        radius: root.insetRadius
        color: root.insetColor
        ColumnLayout {
            id: panelColumn
            anchors.fill: parent
            anchors.margins: Theme.standardPadding
            spacing: Theme.labelSpacing
        }
    }
    // A label and its value at the trailing edge. The value takes the room the label leaves: an
    // address (`monospaced`) wraps anywhere inside it, any other value is one line that elides.
    component LabelRow: RowLayout {
        id: labelRow
        property string label
        property string value
        property bool monospaced: false
        property real valueSize: Theme.bodySize
        property color valueColor: Theme.primaryText
        Layout.fillWidth: true
        Accessible.role: Accessible.StaticText
        Accessible.name: label + " " + TextIsolation.isolatedName(value)
        PlainText {
            Layout.alignment: Qt.AlignTop
            text: labelRow.label
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            color: Theme.secondaryText
        }
        CodeText {
            objectName: "labelValue"
            visible: labelRow.monospaced
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            horizontalAlignment: Text.AlignRight
            code: labelRow.value
            font.family: FamilyTheme.monospacedFamily
            font.pixelSize: labelRow.valueSize
            color: labelRow.valueColor
        }
        NameText {
            objectName: "labelValue"
            visible: !labelRow.monospaced
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            horizontalAlignment: Text.AlignRight
            name: labelRow.value
            font.family: Theme.fontFamily
            font.pixelSize: labelRow.valueSize
            color: labelRow.valueColor
        }
    }
    component Step: RowLayout {
        property string number
        property string text
        Layout.fillWidth: true
        spacing: Theme.labelSpacing
        Rectangle {
            Layout.alignment: Qt.AlignTop
            implicitWidth: root.stepCircleSize
            implicitHeight: root.stepCircleSize
            radius: width / 2
            color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
            PlainText {
                anchors.centerIn: parent
                text: parent.parent.number
                font.family: Theme.fontFamily
                font.pixelSize: root.familyStepNumberSize
                font.weight: Font.Bold
                color: Colors.brandBlue
            }
        }
        PlainText {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: parent.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.primaryText
        }
    }
}
