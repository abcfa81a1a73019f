import QtQuick
import QtQuick.Layouts
import Norvanta

// One parent of the family: avatar, name (with the "Primary" badge), e-mail and state. Only a row
// the viewer may open reacts to a press, and only it shows the chevron.
Pressable {
    id: root
    property var member: ({})
    readonly property bool openable: member.openable === true

    enabled: openable
    accessibleName: member.displayName + (member.isPrimaryRole ? ", Primary" : "") + ", "
                    + (member.isActive ? "Active" : "Disabled")
    focusRadius: Theme.familyRowRadius
    implicitHeight: row.implicitHeight + 2 * Theme.standardPadding

    Rectangle {
        anchors.fill: parent
        radius: Theme.familyRowRadius
        color: Theme.cardSurface
    }
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.standardPadding
        spacing: Theme.standardPadding
        GradientBox {
            implicitWidth: Theme.memberAvatarSize
            implicitHeight: Theme.memberAvatarSize
            cornerRadius: width / 2
            colors: root.member.isPrimaryRole ? [Colors.brandBlue, Colors.brandBlueDeep] : [Colors.brandTeal, Colors.brandTeal]
            PlainText {
                anchors.centerIn: parent
                text: root.member.initials || ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.labelOnAccent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: Theme.lineSpacing
            RowLayout {
                spacing: Theme.labelSpacing
                PlainText {
                    objectName: "memberName"
                    Layout.minimumWidth: 0
                    Layout.preferredWidth: Math.ceil(implicitWidth)
                    elide: Text.ElideRight
                    text: root.member.displayName || ""
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                Rectangle {
                    objectName: "primaryBadge"
                    visible: root.member.isPrimaryRole === true
                    implicitWidth: badgeText.implicitWidth + 2 * Theme.familyBadgeHorizontalPadding
                    implicitHeight: badgeText.implicitHeight + 2 * Theme.familyBadgeVerticalPadding
                    radius: Theme.badgeRadius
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
            PlainText {
                Layout.fillWidth: true
                visible: root.member.hasEmail === true
                elide: Text.ElideRight
                text: root.member.email || ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
            RowLayout {
                spacing: Theme.headerLineSpacing
                Rectangle {
                    implicitWidth: Theme.stateDotSize
                    implicitHeight: Theme.stateDotSize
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
            visible: root.openable
            name: "chevron.right"
            size: Theme.bodySize
            color: Theme.secondaryText
        }
    }
}
