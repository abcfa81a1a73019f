import QtQuick
import QtQuick.Layouts
import Norvanta

// Registering a game console or smart TV: kind, name and optional IP address, then, in place of
// the form, the DNS set-up instructions the service returned.
FocusScope {
    id: root
    objectName: "manualEnrollmentView"
    focus: true
    property string childId
    property bool animated: true
    readonly property alias model: view
    readonly property real outlineTintOpacity: 0.3
    readonly property real manualBadgeSize: 100
    readonly property real typeNameSize: 12
    signal closeRequested()
    signal enrollmentCompleted()

    ManualEnrollmentViewModel {
        id: view
        childId: root.childId
        onDismissRequested: root.closeRequested()
        onEnrollmentCompleted: root.enrollmentCompleted()
    }

    Rectangle { anchors.fill: parent; color: (Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !view.showError

        SheetBar {
            Layout.fillWidth: true
            z: 2
            title: view.title
            leadingText: view.leadingTitle
            trailingText: view.showInstructions ? "Done" : ""
            trailingBold: true
            onLeadingClicked: view.showInstructions ? view.back() : view.cancel()
            onTrailingClicked: view.done()
        }

        Flickable {
            id: scroller
            objectName: "manualScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: page.implicitHeight
            boundsBehavior: Flickable.DragOverBounds

            AdaptiveContent {
                id: page
                width: scroller.width
                implicitHeight: view.showsInstructionsPage ? instructions.implicitHeight : form.implicitHeight

                // The form's button that brought the page is gone with the form: the page's
                // first control takes the focus.
                ManualSetupInstructions {
                    id: instructions
                    width: parent.width
                    visible: view.showsInstructionsPage
                    content: view.instructions
                    onVisibleChanged: if (visible) takeFocus()
                }

                ColumnLayout {
                    id: form
                    objectName: "manualForm"
                    visible: !view.showsInstructionsPage
                    width: parent.width
                    spacing: Theme.sectionSpacing

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: Theme.sectionSpacing
                        spacing: Theme.headerSpacing
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: root.manualBadgeSize
                            implicitHeight: root.manualBadgeSize
                            radius: width / 2
                            color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                            SymbolIcon { anchors.centerIn: parent; name: "gamecontroller.fill"; size: DashboardTheme.manualBadgeSymbolSize; color: Colors.brandBlue }
                        }
                        PlainText {
                            Layout.alignment: Qt.AlignHCenter
                            text: "Add Game Console or Smart TV"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.title2Size
                            font.weight: Font.Bold
                            color: Theme.primaryText
                        }
                        PlainText {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: "Devices that can't run apps use plain DNS filtering"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.secondaryText
                        }
                    }

                    Block {
                        Label { text: "Device Type" }
                        GridLayout {
                            Layout.fillWidth: true
                            columns: 2
                            rowSpacing: Theme.standardPadding
                            columnSpacing: Theme.standardPadding
                            Repeater {
                                model: view.deviceTypes
                                Pressable {
                                    id: cell
                                    required property var modelData
                                    readonly property bool selected: view.selectedDeviceType === modelData.type
                                    objectName: "deviceType_" + modelData.type
                                    focus: selected
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    implicitHeight: cellColumn.implicitHeight + 2 * Theme.standardPadding
                                    accessibleName: modelData.name
                                    accessibleRole: Accessible.RadioButton
                                    Accessible.checkable: true
                                    Accessible.checked: selected
                                    focusRadius: Theme.buttonRadius
                                    onClicked: view.selectedDeviceType = modelData.type
                                    GradientBox {
                                        anchors.fill: parent
                                        visible: cell.selected
                                        cornerRadius: Theme.buttonRadius
                                        colors: [Colors.brandBlue, Colors.brandBlueDeep]
                                    }
                                    Rectangle {
                                        anchors.fill: parent
                                        visible: !cell.selected
                                        radius: Theme.buttonRadius
                                        color: Theme.cardSurface
                                        border.width: Theme.hairline
                                        border.color: Colors.opacity(Colors.brandBlue, root.outlineTintOpacity)
                                    }
                                    ColumnLayout {
                                        id: cellColumn
                                        anchors.centerIn: parent
                                        spacing: Theme.labelSpacing
                                        SymbolIcon {
                                            Layout.alignment: Qt.AlignHCenter
                                            name: cell.modelData.symbol
                                            size: Theme.titleSize
                                            color: cell.selected ? Theme.labelOnAccent : Colors.brandBlue
                                        }
                                        PlainText {
                                            Layout.alignment: Qt.AlignHCenter
                                            text: cell.modelData.name
                                            font.family: Theme.fontFamily
                                            font.pixelSize: root.typeNameSize
                                            font.weight: Font.Medium
                                            color: cell.selected ? Theme.labelOnAccent : Theme.primaryText
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Block {
                        Label { text: "Device Name" }
                        TextInputField {
                            objectName: "manualDeviceNameField"
                            outlined: true
                            Layout.fillWidth: true
                            text: view.deviceName
                            placeholderText: "e.g., Emma's PlayStation"
                            accessibleName: "Device Name"
                            onTextEdited: view.deviceName = text
                        }
                    }

                    Block {
                        RowLayout {
                            Layout.fillWidth: true
                            Label { text: "Device IP (Optional)" }
                            Item { Layout.fillWidth: true }
                            PlainText {
                                text: "Advanced"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.captionSize
                                color: Theme.secondaryText
                            }
                        }
                        TextInputField {
                            objectName: "deviceIPField"
                            outlined: true
                            Layout.fillWidth: true
                            text: view.deviceIP
                            placeholderText: "e.g., 192.168.1.50"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            accessibleName: "Device IP (Optional)"
                            onTextEdited: view.deviceIP = text
                        }
                        PlainText {
                            Layout.fillWidth: true
                            wrapMode: Text.WordWrap
                            text: "Pre-registering the IP helps identify the device immediately. Leave blank to auto-detect on first connection."
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.captionSize
                            color: Theme.secondaryText
                        }
                    }

                    GradientButton {
                        objectName: "addDeviceButton"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.standardPadding
                        Layout.rightMargin: Theme.standardPadding
                        Layout.bottomMargin: Theme.sectionSpacing
                        text: "Add Device"
                        symbol: "plus.circle.fill"
                        filled: view.deviceName !== ""
                        busy: view.isLoading
                        enabled: view.canAddDevice
                        onClicked: view.enroll()
                    }
                }
            }
        }
    }

    AlertBox {
        objectName: "manualErrorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }
    Keys.onEscapePressed: view.cancel()

    component Block: ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Theme.standardPadding
        Layout.rightMargin: Theme.standardPadding
        spacing: Theme.labelSpacing
    }
    component Label: PlainText {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.headlineSize
        font.weight: Font.DemiBold
        color: Theme.primaryText
    }
}
