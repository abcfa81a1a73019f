import QtQuick
import QtQuick.Layouts
import Norvanta

// A pending invitation: its code, the time left or "Expired" (red once expired) and the button that cancels it.
Item {
    id: root
    property var invitation: ({})
    readonly property real invitationCircleSize: 40
    readonly property real cancelOpacity: 0.7
    readonly property string isolatedCode: TextIsolation.isolatedName(invitation.inviteCode || "")
    signal cancelClicked()

    implicitHeight: row.implicitHeight + 2 * Theme.standardPadding

    // The row's card holds its content, so that a long code wraps inside it beside the cancel button.
    Rectangle {
        objectName: "invitationBox"
        anchors.fill: parent
        radius: FamilyTheme.familyRowRadius
        color: Theme.cardSurface
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: Theme.standardPadding
            spacing: Theme.standardPadding
            Rectangle {
                implicitWidth: root.invitationCircleSize
                implicitHeight: root.invitationCircleSize
                radius: width / 2
                color: Colors.opacity(Colors.brandOrange, Theme.tintFillOpacity)
                SymbolIcon { anchors.centerIn: parent; name: "envelope.badge"; color: Colors.brandOrange }
            }
            // Takes the room the circle and the button leave, however long the code.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                spacing: FamilyTheme.lineSpacing
                SentenceText {
                    objectName: "invitationCode"
                    Layout.fillWidth: true
                    text: "Invite: " + root.isolatedCode
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                PlainText {
                    objectName: "invitationTimeLeft"
                    text: root.invitation.timeLeft || ""
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: root.invitation.expired ? Colors.brandRed : Theme.secondaryText
                }
            }
            RemoveSymbolButton {
                objectName: "cancelInvitationButton"
                implicitWidth: Theme.title2Size
                implicitHeight: Theme.title2Size
                size: Theme.title2Size
                touchMargin: 0
                tint: Colors.opacity(Colors.brandRed, root.cancelOpacity)
                accessibleName: "Cancel invitation " + root.isolatedCode
                onClicked: root.cancelClicked()
            }
        }
    }
}
