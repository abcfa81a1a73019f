import QtQuick
import QtQuick.Layouts
import Norvanta

// The sheet that attaches a device to the child: a new phone or tablet through the scanner, a
// console or TV through the manual enrolment, or one of the family's unassigned devices. A device
// row deletes its device from the family after a confirmation: by a swipe to the left, or by the
// Delete key while the row has focus.
FocusScope {
    id: root
    objectName: "linkDeviceView"
    focus: true
    property string childId
    property bool animated: true
    readonly property alias model: view
    readonly property bool covered: view.showScanner || view.showManualEnrollment || view.showDeleteConfirmation
        || view.showError
    signal closeRequested()
    signal deviceLinked()
    // "Try Again" had the keyboard: once the answer is in, the focus goes where the person can go on.
    property bool retryFocused: false
    function focusAfterRetry() {
        retryFocused = false
        FocusReturn.moveTo([loadFailed.tryAgainButton, devices.count > 0 ? devices.itemAt(0) : null], root)
    }

    LinkDeviceViewModel {
        id: view
        childId: root.childId
        onDeviceLinked: root.deviceLinked()
        onDismissRequested: root.closeRequested()
        onIsLoadingChanged: if (root.retryFocused && !isLoading) Qt.callLater(root.focusAfterRetry)
    }
    Component.onCompleted: if (view.childId !== "") view.loadUnassignedDevices()

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
    }

    component SectionHeader: PlainText {
        Layout.topMargin: Theme.standardPadding
        Layout.bottomMargin: ChildrenTheme.sectionHeaderSpacing
        Layout.leftMargin: Theme.standardPadding
        font.family: Theme.fontFamily
        font.pixelSize: Theme.footnoteSize
        font.capitalization: Font.AllUppercase
        color: Theme.secondaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    component ChoiceRow: Pressable {
        id: choice
        property string symbol
        property color symbolColor
        property string title
        property string subtitle
        Layout.fillWidth: true
        implicitHeight: choiceLine.implicitHeight + 2 * Theme.standardPadding * 0.75
        accessibleName: title + ", " + subtitle
        RowLayout {
            id: choiceLine
            anchors.fill: parent
            anchors.leftMargin: Theme.standardPadding
            anchors.rightMargin: Theme.standardPadding
            SymbolIcon {
                Layout.preferredWidth: ChildrenTheme.linkSymbolWidth
                Layout.minimumWidth: ChildrenTheme.linkSymbolWidth
                Layout.maximumWidth: ChildrenTheme.linkSymbolWidth
                horizontalAlignment: Text.AlignHCenter
                name: choice.symbol
                size: Theme.bodySize
                color: choice.symbolColor
            }
            // The texts fill the column, so that it takes the row's free width and every title
            // starts right after its symbol.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: ChildrenTheme.nameLineSpacing
                PlainText {
                    objectName: "rowTitle"
                    Layout.fillWidth: true
                    text: choice.title
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.primaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    text: choice.subtitle
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryText
                }
            }
            SymbolIcon { name: "chevron.right"; size: Theme.captionSize; color: Theme.secondaryText }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !root.covered

        SheetBar {
            Layout.fillWidth: true
            z: 2
            title: "Link Device"
            leadingText: "Cancel"
            onLeadingClicked: view.cancel()
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + ChildrenTheme.bottomSpace
            boundsBehavior: Flickable.DragOverBounds

            AdaptiveContent {
                width: scroller.width
                implicitHeight: sections.implicitHeight
                ColumnLayout {
                    id: sections
                    x: Theme.standardPadding
                    width: parent.width - 2 * Theme.standardPadding
                    spacing: 0

                    SectionHeader { text: "Add New Device" }
                    Card {
                        Layout.fillWidth: true
                        radius: ChildrenTheme.blockedCardRadius
                        padding: 0
                        ColumnLayout {
                            width: parent.width
                            spacing: 0
                            ChoiceRow {
                                objectName: "phoneOrTabletRow"
                                symbol: "qrcode.viewfinder"
                                symbolColor: Colors.brandBlue
                                title: "Phone or Tablet"
                                subtitle: "Scan QR code on child's device"
                                onClicked: view.showScanner = true
                            }
                            ChoiceRow {
                                objectName: "consoleOrTvRow"
                                symbol: "gamecontroller.fill"
                                symbolColor: Colors.brandTeal
                                title: "Game Console or Smart TV"
                                subtitle: "Configure DNS settings manually"
                                onClicked: view.showManualEnrollment = true
                            }
                        }
                    }

                    SectionHeader { text: "Link Existing Device" }
                    Card {
                        Layout.fillWidth: true
                        radius: ChildrenTheme.blockedCardRadius
                        padding: 0
                        ColumnLayout {
                            width: parent.width
                            spacing: 0
                            LoadingNote {
                                objectName: "loadingNote"
                                Layout.fillWidth: true
                                // Its spinner and text, which it centres in the height it is given.
                                implicitHeight: children[0].implicitHeight + 2 * Theme.standardPadding
                                visible: view.isLoading
                                text: "Loading existing devices..."
                            }
                            // A load that failed before any list came says so, with the way to ask
                            // again; never that the family has no such devices.
                            LoadFailed {
                                id: loadFailed
                                objectName: "devicesLoadFailed"
                                Layout.fillWidth: true
                                // Its column of symbol, texts and button, which it spreads over
                                // the height it is given.
                                implicitHeight: tryAgainButton.parent.implicitHeight + 2 * Theme.standardPadding
                                visible: !view.isLoading && view.loadFailure !== ""
                                title: "Existing devices could not be loaded"
                                failure: view.loadFailure
                                onRetry: {
                                    root.retryFocused = tryAgainButton.activeFocus
                                    view.loadUnassignedDevices()
                                }
                            }
                            PlainText {
                                objectName: "noUnassignedText"
                                visible: !view.isLoading && view.loadFailure === "" && view.unassignedDevices.count === 0
                                Layout.margins: Theme.standardPadding
                                text: "No unassigned devices available"
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.subheadlineSize
                                color: Theme.secondaryText
                            }
                            Repeater {
                                id: devices
                                model: view.isLoading ? null : view.unassignedDevices
                                UnassignedDeviceRow {
                                    objectName: "unassignedRow_" + model.key
                                    Layout.fillWidth: true
                                    name: model.name
                                    platformName: model.platformName
                                    iconName: model.iconName
                                    isOnline: model.isOnline
                                    animated: root.animated
                                    onClicked: view.linkDevice(index)
                                    onDeleteRequested: view.requestDelete(index)
                                }
                            }
                            ListKeys { view: devices }
                        }
                    }
                }
            }
        }
    }

    SheetPresenter {
        presented: view.showScanner
        animated: root.animated
        onDismissRequested: view.showScanner = false
        sheet: Component {
            ScannerView {
                childId: view.childId
                animated: root.animated
                onCloseRequested: view.showScanner = false
                onEnrollmentCompleted: {
                    view.showScanner = false
                    view.handleEnrollmentComplete()
                }
            }
        }
    }
    SheetPresenter {
        presented: view.showManualEnrollment
        animated: root.animated
        onDismissRequested: view.showManualEnrollment = false
        sheet: Component {
            ManualEnrollmentView {
                childId: view.childId
                animated: root.animated
                onCloseRequested: view.showManualEnrollment = false
                onEnrollmentCompleted: {
                    view.showManualEnrollment = false
                    view.handleEnrollmentComplete()
                }
            }
        }
    }
    AlertBox {
        objectName: "deleteDeviceConfirmation"
        shown: view.showDeleteConfirmation
        animated: root.animated
        title: "Delete Device?"
        message: view.deleteMessage
        buttonText: "Delete"
        destructive: true
        cancelText: "Cancel"
        onAccepted: {
            view.showDeleteConfirmation = false
            view.deleteDevice()
        }
        onCancelled: view.showDeleteConfirmation = false
    }
    AlertBox {
        objectName: "linkErrorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.showError = false
    }
    Keys.onEscapePressed: view.cancel()
}
