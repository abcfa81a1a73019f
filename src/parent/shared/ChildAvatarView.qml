import QtQuick
import Norvanta

// A child's avatar: a circle in the child's colour at low opacity with the name's first
// character, upper-cased and bold, in that colour. An empty name leaves the circle without a letter.
Rectangle {
    id: root
    property string childName
    property real size: root.dashboardAvatarSize
    property real fontSize: Theme.title2Size
    readonly property color childColor: ChildAvatar.color(childName)
    readonly property real dashboardAvatarSize: 56

    implicitWidth: size
    implicitHeight: size
    radius: size / 2
    color: Colors.opacity(childColor, Theme.avatarFillOpacity)
    Accessible.ignored: true

    InitialText {
        objectName: "avatarInitial"
        text: ChildAvatar.initial(root.childName)
        font.family: Theme.fontFamily
        font.pixelSize: root.fontSize
        font.weight: Font.Bold
        color: root.childColor
    }
}
