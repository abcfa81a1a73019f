import QtQuick
import QtQuick.Layouts
import Norvanta

// Adding a device to one child: scan the QR code of a phone or tablet, or register a game console
// or smart TV by hand. A finished enrolment reports `completed`; the presenter then closes the sheet
// and reloads.
FocusScope {
    id: root
    objectName: "addDeviceSheet"
    focus: true
    property string childId
    property string childName
    property AuthState authState
    property bool animated: true
    readonly property alias model: sheet
    readonly property real sheetAvatarSize: 60
    readonly property real optionIconSize: 56
    signal closeRequested()
    signal completed()

    AddDeviceSheetModel {
        id: sheet
        childId: root.childId
        childName: root.childName
        authState: root.authState
        onDismissRequested: root.closeRequested()
        onCompleted: root.completed()
    }

    Rectangle { anchors.fill: parent; color: (Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight) }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        enabled: !sheet.showScanner && !sheet.showManualEnrollment

        SheetBar {
            Layout.fillWidth: true
            title: "Add Device"
            trailingText: "Cancel"
            onTrailingClicked: sheet.cancel()
        }

        AdaptiveContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                width: parent.width
                spacing: Theme.sectionSpacing

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.sectionSpacing
                    spacing: Theme.labelSpacing
                    ChildAvatarView {
                        Layout.alignment: Qt.AlignHCenter
                        childName: root.childName
                        size: root.sheetAvatarSize
                        fontSize: Theme.titleSize
                    }
                    // The texts fill the column, so that it spans the sheet and centres the avatar.
                    SentenceText {
                        objectName: "addDeviceTitle"
                        Layout.fillWidth: true
                        Layout.leftMargin: Theme.standardPadding
                        Layout.rightMargin: Theme.standardPadding
                        horizontalAlignment: Text.AlignHCenter
                        // At most two lines however long the child's name, so that the choices
                        // below stay on the sheet.
                        maximumLineCount: 2
                        text: sheet.title
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.headlineSize
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                    }
                    PlainText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Choose how you want to add a device"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineSize
                        color: Theme.secondaryText
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.standardPadding
                    Layout.rightMargin: Theme.standardPadding
                    spacing: Theme.standardPadding
                    Option {
                        objectName: "scanOption"
                        focus: true
                        symbol: "qrcode.viewfinder"
                        tint: Colors.brandBlue
                        title: "Phone or Tablet"
                        subtitle: "Scan QR code on the child's device"
                        onClicked: sheet.chooseScan()
                    }
                    Option {
                        objectName: "manualOption"
                        symbol: "gamecontroller.fill"
                        tint: Colors.brandTeal
                        title: "Game Console or Smart TV"
                        subtitle: "Configure DNS settings manually"
                        onClicked: sheet.chooseManual()
                    }
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    SheetPresenter {
        presented: sheet.showScanner
        animated: root.animated
        onDismissRequested: sheet.showScanner = false
        sheet: Component {
            ScannerView {
                childId: root.childId
                animated: root.animated
                onCloseRequested: root.model.showScanner = false
                onEnrollmentCompleted: root.model.finishEnrollment()
            }
        }
    }
    SheetPresenter {
        presented: sheet.showManualEnrollment
        animated: root.animated
        onDismissRequested: sheet.showManualEnrollment = false
        sheet: Component {
            ManualEnrollmentView {
                childId: root.childId
                animated: root.animated
                onCloseRequested: root.model.showManualEnrollment = false
                onEnrollmentCompleted: root.model.finishEnrollment()
            }
        }
    }

    Keys.onEscapePressed: sheet.cancel()

    component Option: Pressable {
        id: option
        property string symbol
        property color tint
        property string title
        property string subtitle
        Layout.fillWidth: true
        implicitHeight: optionCard.implicitHeight
        accessibleName: title + ", " + subtitle
        focusRadius: Theme.cardRadius
        Card {
            id: optionCard
            anchors.left: parent.left
            anchors.right: parent.right
            RowLayout {
                width: parent.width
                spacing: DashboardTheme.dashboardRowSpacing
                Rectangle {
                    implicitWidth: root.optionIconSize
                    implicitHeight: root.optionIconSize
                    radius: Theme.buttonRadius
                    color: Colors.opacity(option.tint, Theme.tintFillOpacity)
                    SymbolIcon { anchors.centerIn: parent; name: option.symbol; size: Theme.title2Size; color: option.tint }
                }
                // Takes the room the symbol and the chevron leave, so that every option's chevron
                // stands at the card's edge: the title wraps rather than push it aside.
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    spacing: Theme.cardLineSpacing
                    PlainText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: option.title
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.headlineSize
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                    }
                    PlainText {
                        Layout.fillWidth: true
                        wrapMode: Text.WordWrap
                        text: option.subtitle
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondaryText
                    }
                }
                SymbolIcon { objectName: "optionChevron"; name: "chevron.right"; size: Theme.bodySize; color: Theme.secondaryText }
            }
        }
    }
}
