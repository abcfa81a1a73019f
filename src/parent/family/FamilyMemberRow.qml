import QtQuick
import QtQuick.Layouts
import Norvanta

// One parent of the family: avatar, name (with the "Primary" badge), e-mail and state. Only a row
// the viewer may open reacts to a press, and only it shows the chevron.
Pressable {
    id: root
    property var member: ({})
    readonly property bool openable: member.openable === true
    readonly property real memberAvatarSize: 44
    readonly property real stateDotSize: 6
    readonly property real familyBadgeHorizontalPadding: 6
    readonly property real familyBadgeVerticalPadding: 2
    readonly property real badgeRadius: 4

    enabled: openable
    accessibleName: TextIsolation.isolatedName(member.displayName) + (member.isPrimaryRole ? ", Primary" : "") + ", "
                    + (member.isActive ? "Active" : "Disabled")
    focusRadius: FamilyTheme.familyRowRadius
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
        GradientBox {
            implicitWidth: root.memberAvatarSize
            implicitHeight: root.memberAvatarSize
            cornerRadius: width / 2
            colors: root.member.isPrimaryRole ? [Colors.brandBlue, Colors.brandBlueDeep] : [Colors.brandTeal, Colors.brandTeal]
            InitialText {
                text: root.member.initials || ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.labelOnAccent
            }
        }
        // Takes the room the avatar and the chevron leave, however long the name or e-mail: no
        // width of its own to claim. The name gives way to the badge beside it.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: FamilyTheme.lineSpacing
            RowLayout {
                Layout.fillWidth: true
                spacing: Theme.labelSpacing
                NameText {
                    objectName: "memberName"
                    Layout.minimumWidth: 0
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    Layout.fillWidth: true
                    name: root.member.displayName || ""
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                Rectangle {
                    objectName: "primaryBadge"
                    Layout.minimumWidth: implicitWidth
                    visible: root.member.isPrimaryRole === true
                    implicitWidth: badgeText.implicitWidth + 2 * root.familyBadgeHorizontalPadding
                    implicitHeight: badgeText.implicitHeight + 2 * root.familyBadgeVerticalPadding
                    radius: root.badgeRadius
                    color: Colors.brandBlue
                    PlainText {
                        id: badgeText
                        anchors.centerIn: parent
                        text: "Primary"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.caption2Size
                        color: Theme.labelOnAccent
                    }
                }
                Item { Layout.fillWidth: true }
            }
            EmailText {
                objectName: "memberEmail"
                Layout.fillWidth: true
                visible: root.member.hasEmail === true
                email: root.member.email || ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
            RowLayout {
                spacing: FamilyTheme.headerLineSpacing
                Rectangle {
                    implicitWidth: root.stateDotSize
                    implicitHeight: root.stateDotSize
                    radius: width / 2
                    color: root.member.isActive ? Colors.brandGreen : Colors.neutralGray
                }
                PlainText {
                    text: root.member.isActive ? "Active" : "Disabled"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.caption2Size
                    color: Theme.secondaryText
                }
            }
        }
        SymbolIcon {
            objectName: "memberChevron"
            visible: root.openable
            name: "chevron.right"
            size: Theme.bodySize
            color: Theme.secondaryText
        }
    }
}
