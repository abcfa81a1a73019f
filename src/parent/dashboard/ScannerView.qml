import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Norvanta

// Completing the enrolment of a child's phone or tablet: the camera until a QR code is read, then
// the device's name and "Complete Enrollment", then the confirmation with "Done".
FocusScope {
    id: root
    objectName: "scannerView"
    focus: true
    property string childId
    property bool animated: true
    readonly property alias model: view
    readonly property int shownState: view.state
    readonly property real scrimOpacity: 0.7
    readonly property real dashboardViewfinderRadius: 20
    readonly property real dashboardViewfinderLine: 3
    readonly property real hintRadius: 8
    readonly property real hintGap: 20
    readonly property real scannedSymbolSize: 60
    readonly property real successSymbolSize: 100
    readonly property real successTitleSize: 28
    readonly property real formMargin: 40
    readonly property real successSpacing: 20
    signal closeRequested()
    signal enrollmentCompleted()

    ScannerViewModel {
        id: view
        childId: root.childId
        onDismissRequested: root.closeRequested()
        onEnrollmentCompleted: root.enrollmentCompleted()
    }

    Rectangle { anchors.fill: parent; color: Theme.background }

    // While the camera waits the focus is on "Cancel", its one control; the name field takes it
    // once a code is read (were it kept in the hidden field, what is typed meanwhile would land there).
    Binding {
        target: bar.leadingButton
        property: "focus"
        value: root.shownState === ScannerViewModel.Camera
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !view.showError

        SheetBar {
            id: bar
            Layout.fillWidth: true
            z: 2
            title: "Add Device"
            leadingText: "Cancel"
            onLeadingClicked: view.cancel()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            // ---- Camera ----
            Item {
                objectName: "cameraState"
                anchors.fill: parent
                visible: root.shownState === ScannerViewModel.Camera
                Rectangle { anchors.fill: parent; color: "black" }
                CameraPreview {
                    objectName: "cameraPreview"
                    anchors.fill: parent
                    // Leaving the camera state stops the camera; coming back builds a new one.
                    active: parent.visible
                }
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 0
                    Item { Layout.fillHeight: true }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: Theme.viewfinderSize
                        implicitHeight: Theme.viewfinderSize
                        radius: root.dashboardViewfinderRadius
                        color: "transparent"
                        border.width: root.dashboardViewfinderLine
                        border.color: "white"
                    }
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: root.hintGap
                        implicitWidth: hint.implicitWidth + 2 * Theme.standardPadding
                        implicitHeight: hint.implicitHeight + 2 * Theme.standardPadding
                        radius: root.hintRadius
                        color: Qt.rgba(0, 0, 0, root.scrimOpacity)
                        PlainText {
                            id: hint
                            anchors.centerIn: parent
                            text: "Point camera at QR code on child's device"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.headlineSize
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                    }
                    Item { Layout.fillHeight: true }
                }
            }

            // ---- Code scanned ----
            ColumnLayout {
                objectName: "scannedState"
                visible: root.shownState === ScannerViewModel.CodeScanned
                anchors.centerIn: parent
                width: Math.min(parent.width, Theme.contentMaxWidth)
                spacing: Theme.sectionSpacing
                SymbolIcon { Layout.alignment: Qt.AlignHCenter; name: "qrcode"; size: root.scannedSymbolSize; color: Colors.brandBlue }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "QR Code Scanned"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.title2Size
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: root.formMargin
                    Layout.rightMargin: root.formMargin
                    spacing: Theme.labelSpacing
                    PlainText {
                        text: "Device Name (optional)"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondaryText
                    }
                    TextInputField {
                        objectName: "deviceNameField"
                        outlined: true
                        Layout.fillWidth: true
                        focus: root.shownState === ScannerViewModel.CodeScanned
                        text: view.deviceName
                        placeholderText: "e.g., Emma's iPad"
                        accessibleName: "Device Name (optional)"
                        onTextEdited: view.deviceName = text
                    }
                }
                GradientButton {
                    objectName: "completeEnrollmentButton"
                    Layout.fillWidth: true
                    Layout.leftMargin: root.formMargin
                    Layout.rightMargin: root.formMargin
                    colors: [Colors.brandBlue]
                    text: "Complete Enrollment"
                    busy: view.isProcessing
                    enabled: !busy
                    onClicked: view.completeEnrollment()
                }
                LinkButton {
                    objectName: "scanAgainButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Scan Again"
                    onClicked: view.rescan()
                }
            }

            // ---- Success ----
            ColumnLayout {
                objectName: "successState"
                visible: root.shownState === ScannerViewModel.Success
                anchors.centerIn: parent
                width: Math.min(parent.width, Theme.contentMaxWidth)
                spacing: root.successSpacing
                SymbolIcon { Layout.alignment: Qt.AlignHCenter; name: "checkmark.circle.fill"; size: root.successSymbolSize; color: Colors.brandGreen }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Device Enrolled!"
                    font.family: Theme.fontFamily
                    font.pixelSize: root.successTitleSize
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.standardPadding
                    Layout.rightMargin: Theme.standardPadding
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "The device has been successfully added to your account."
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.bodySize
                    color: Theme.secondaryText
                }
                GradientButton {
                    objectName: "doneButton"
                    Layout.fillWidth: true
                    Layout.leftMargin: root.formMargin
                    Layout.rightMargin: root.formMargin
                    focus: root.shownState === ScannerViewModel.Success
                    colors: [Colors.brandBlue]
                    text: "Done"
                    onClicked: view.finish()
                }
            }
        }
    }

    AlertBox {
        objectName: "scannerErrorAlert"
        shown: view.showError
        animated: root.animated
        title: "Error"
        message: view.errorMessage
        onAccepted: view.rescan()
    }
    Keys.onEscapePressed: view.cancel()
}
