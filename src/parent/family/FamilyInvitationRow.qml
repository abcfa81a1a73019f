import QtQuick
import QtQuick.Layouts
import Norvanta

// A pending invitation: its code, the time left or "Expired" (red once expired) and the button that cancels it.
Item {
    id: root
    property var invitation: ({})
    readonly property real invitationCircleSize: 40
    readonly property real cancelOpacity: 0.7
    signal cancelClicked()

    implicitHeight: row.implicitHeight + 2 * Theme.standardPadding

    Rectangle {
        anchors.fill: parent
        radius: FamilyTheme.familyRowRadius
        color: Theme.cardSurface
    }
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
        ColumnLayout {
            Layout.fillWidth: true
            spacing: FamilyTheme.lineSpacing
            PlainText {
                objectName: "invitationCode"
                Layout.fillWidth: true
                text: "Invite: " + TextIsolation.isolated(root.invitation.inviteCode || "")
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
            accessibleName: "Cancel invitation " + TextIsolation.isolated(root.invitation.inviteCode || "")
            onClicked: root.cancelClicked()
        }
    }
}
