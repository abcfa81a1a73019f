import QtQuick
import QtQuick.Layouts
import Norvanta

// The invitation just created, as a large code and as a QR code of the service's payload, for the
// primary parent to pass on. "Done" closes it and reloads the family.
FocusScope {
    id: root
    objectName: "inviteFamilyMemberSheet"
    focus: true
    property FamilyMembersViewModel model
    readonly property real inviteQRSize: 200
    readonly property real inviteCodeSize: 32

    Rectangle { anchors.fill: parent; color: Theme.background }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        SheetBar {
            Layout.fillWidth: true
            title: "Invite Family Member"
            trailingText: "Done"
            trailingBold: true
            onTrailingClicked: root.model.closeInviteSheet()
        }
        // A code of any length wraps inside the sheet's width, and the sheet scrolls when it
        // grows past the window, so "Done" and "Copy Code" always stay within reach.
        Flickable {
            id: scroller
            objectName: "inviteSheetScroll"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: content.height + 2 * Theme.standardPadding
            boundsBehavior: Flickable.DragOverBounds
            ColumnLayout {
                id: content
                x: Theme.standardPadding
                y: Theme.standardPadding
                width: scroller.width - 2 * Theme.standardPadding
                // At least the window's height, so that the closing note stands at the foot.
                height: Math.max(implicitHeight, scroller.height - 2 * Theme.standardPadding)
                spacing: Theme.sectionSpacing
                QRCodeView {
                    objectName: "inviteQRCode"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.margins: Theme.standardPadding
                    visible: root.model.inviteQRData !== ""
                    text: root.model.inviteQRData
                    codeSize: root.inviteQRSize
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.labelSpacing
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Invite Code"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondaryText
                    }
                    CodeText {
                        objectName: "inviteCodeText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        code: root.model.inviteCode
                        font.family: FamilyTheme.monospacedFamily
                        font.pixelSize: root.inviteCodeSize
                        font.weight: Font.Bold
                        color: Colors.brandBlue
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Invite Code " + TextIsolation.isolated(text)
                    }
                    LinkButton {
                        objectName: "copyCodeButton"
                        Layout.alignment: Qt.AlignHCenter
                        focus: true
                        symbol: "doc.on.doc"
                        text: "Copy Code"
                        fontSize: Theme.subheadlineSize
                        fontWeight: Font.Normal
                        onClicked: root.model.copyInviteCode()
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: Theme.standardPadding
                    Layout.rightMargin: Theme.standardPadding
                    spacing: Theme.labelSpacing
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Share this with a family member"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.headlineSize
                        font.weight: Font.DemiBold
                        color: Theme.primaryText
                    }
                    PlainText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.WordWrap
                        text: "They can scan this QR code or enter the invite code when they open the Norvanta app."
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.subheadlineSize
                        color: Theme.secondaryText
                    }
                }
                Item { Layout.fillHeight: true }
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "This invitation expires in 24 hours"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryText
                }
            }
        }
    }
    Keys.onEscapePressed: root.model.showInviteSheet = false
}
