import QtQuick
import QtQuick.Layouts
import Norvanta

// One member for the primary parent: name, e-mail and role, three permission switches, and the
// way to remove the member. A switch shows what the service holds: it moves once the change is
// confirmed.
FocusScope {
    id: root
    objectName: "familyMemberSheet"
    focus: true
    property FamilyMembersViewModel model
    property bool animated: true
    readonly property var member: model ? model.selectedMember : ({})
    readonly property bool hasMember: member.id !== undefined

    Rectangle {
        anchors.fill: parent
        color: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
    }
    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        SheetBar {
            Layout.fillWidth: true
            title: "Family Member"
            trailingText: "Done"
            trailingBold: true
            onTrailingClicked: root.model.closeMemberSheet()
        }
        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: sections.implicitHeight + 2 * Theme.sectionSpacing
            boundsBehavior: Flickable.DragOverBounds
            ColumnLayout {
                id: sections
                visible: root.hasMember
                x: Theme.standardPadding
                y: Theme.sectionSpacing
                width: scroller.width - 2 * Theme.standardPadding
                spacing: Theme.sectionSpacing

                Group {
                    ValueRow { valueName: "memberNameValue"; label: "Name"; value: root.member.displayName || "" }
                    ValueRow { valueName: "memberEmailValue"; isEmail: true; visible: root.member.hasEmail === true; divider: true; label: "Email"; value: root.member.email || "" }
                    ValueRow { divider: true; label: "Role"; value: "Member" }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: Theme.labelSpacing
                    PlainText {
                        Layout.leftMargin: Theme.standardPadding
                        text: "Permissions"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.sectionHeaderSize
                        font.capitalization: Font.AllUppercase
                        color: Theme.secondaryText
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Group {
                        PermissionRow {
                            objectName: "canManageDevicesSwitch"
                            focus: true
                            text: "Can Manage Devices"
                            checked: root.member.canManageDevices === true
                            onClicked: root.model.setCanManageDevices(!checked)
                        }
                        PermissionRow {
                            objectName: "canManagePoliciesSwitch"
                            text: "Can Manage Policies"
                            checked: root.member.canManagePolicies === true
                            onClicked: root.model.setCanManagePolicies(!checked)
                        }
                        PermissionRow {
                            objectName: "accountActiveSwitch"
                            text: "Account Active"
                            checked: root.member.isActive === true
                            onClicked: root.model.setAccountActive(!checked)
                        }
                    }
                }

                Group {
                    Pressable {
                        objectName: "removeFromFamilyButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.settingsRowHeight
                        accessibleName: "Remove from Family"
                        focusRadius: Theme.focusRingGap
                        onClicked: root.model.requestRemoval()
                        PlainText {
                            anchors.centerIn: parent
                            text: "Remove from Family"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.bodySize
                            color: Colors.brandRed
                        }
                    }
                }
            }
        }
    }
    Keys.onEscapePressed: root.model.closeMemberSheet()

    component Group: Card {
        Layout.fillWidth: true
        radius: Theme.buttonRadius
        padding: 0
        shadowColor: "transparent"
        default property alias rows: groupColumn.data
        implicitHeight: groupColumn.implicitHeight
        ColumnLayout {
            id: groupColumn
            width: parent.width
            spacing: 0
        }
    }
    // A label on the leading side and its value on the trailing side: the value takes all the room
    // the label leaves, up to the row's inner edge.
    component ValueRow: Item {
        id: valueRow
        property string label
        property string value
        property string valueName
        property bool isEmail: false
        property bool divider: false
        Layout.fillWidth: true
        // Taller only for a value whose script draws far above or below its line.
        Layout.preferredHeight: Math.max(Theme.settingsRowHeight, rowContent.implicitHeight)
        Accessible.role: Accessible.StaticText
        Accessible.name: label + " " + TextIsolation.isolatedName(value)
        Rectangle {
            visible: valueRow.divider
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: Theme.standardPadding
            height: Theme.hairline
            color: Colors.opacity(Colors.neutralGray, Theme.dividerOpacity)
        }
        RowLayout {
            id: rowContent
            anchors.fill: parent
            anchors.leftMargin: Theme.standardPadding
            anchors.rightMargin: Theme.standardPadding
            spacing: Theme.standardPadding
            PlainText {
                Layout.minimumWidth: implicitWidth
                text: valueRow.label
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                color: Theme.primaryText
            }
            NameText {
                objectName: valueRow.isEmail ? "" : valueRow.valueName
                visible: !valueRow.isEmail
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                horizontalAlignment: Text.AlignRight
                name: valueRow.value
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                color: Theme.secondaryText
            }
            EmailText {
                objectName: valueRow.isEmail ? valueRow.valueName : ""
                visible: valueRow.isEmail
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                horizontalAlignment: Text.AlignRight
                email: valueRow.isEmail ? valueRow.value : ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                color: Theme.secondaryText
            }
        }
    }
    component PermissionRow: SwitchRow {
        Layout.fillWidth: true
        Layout.preferredHeight: Theme.settingsRowHeight
        Layout.leftMargin: Theme.standardPadding
        Layout.rightMargin: Theme.standardPadding
        animated: root.animated
    }
}
