import QtQuick
import QtQuick.Layouts
import Norvanta

// The child detail screen's header: avatar with the initial, name, age line when there is one,
// and how many of the child's devices are online. A long name elides and leaves the count on the card.
Rectangle {
    id: root
    objectName: "childHeaderCard"
    required property ChildDetailViewModel view
    readonly property real headerPadding: 8
    readonly property real headerRadius: 12
    readonly property real childDetailAvatarSize: 50
    readonly property real childDetailOnlineDotSize: 8
    implicitHeight: content.implicitHeight + 2 * root.headerPadding
    radius: root.headerRadius
    color: Theme.cardSurface

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: root.headerPadding
        spacing: Theme.standardPadding
        Rectangle {
            implicitWidth: root.childDetailAvatarSize
            implicitHeight: root.childDetailAvatarSize
            radius: width / 2
            color: Colors.opacity(root.view.avatarColor, Theme.avatarFillOpacity)
            InitialText {
                objectName: "avatarInitial"
                text: root.view.initial
                font.family: Theme.fontFamily
                font.pixelSize: Theme.title3Size
                font.weight: Font.Bold
                color: root.view.avatarColor
            }
        }
        // Takes the room the count leaves, however long the name: no width of its own to claim.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            spacing: ChildrenTheme.nameLineSpacing
            NameText {
                objectName: "childNameText"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                name: root.view.childName
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            PlainText {
                objectName: "ageText"
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                elide: Text.ElideRight
                visible: root.view.ageText !== ""
                text: root.view.ageText
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
        }
        RowLayout {
            Layout.minimumWidth: implicitWidth
            visible: root.view.deviceCount > 0
            spacing: ChildrenTheme.smallSpacing
            Rectangle {
                implicitWidth: root.childDetailOnlineDotSize
                implicitHeight: root.childDetailOnlineDotSize
                radius: width / 2
                color: root.view.onlineDeviceCount < 1 ? Theme.secondaryText : Colors.brandGreen
            }
            PlainText {
                objectName: "onlineText"
                text: root.view.onlineDeviceCount + "/" + root.view.deviceCount + " online"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
        }
    }
}
