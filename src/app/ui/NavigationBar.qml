import QtQuick
import Norvanta

// An inline navigation bar without a title: an opaque bar in the system background with a
// hairline beneath; items go in `leading` (a LinkButton "Back" is the usual one).
Rectangle {
    id: root
    default property alias leading: leadingHolder.data

    implicitHeight: Theme.navigationBarHeight
    color: Theme.dark ? Theme.navigationBarDark : Theme.navigationBarLight

    Item {
        id: leadingHolder
        anchors.left: parent.left
        anchors.leftMargin: Theme.standardPadding / 2
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        objectName: "navigationBarHairline"
        // Never thinner than one device pixel: a thinner line is drawn by some renderers and
        // dropped by others.
        height: Math.max(Theme.alertSeparatorHeight, 1 / Screen.devicePixelRatio)
        color: (Theme.dark ? Theme.navigationBarShadowDark : Theme.navigationBarShadowLight)
    }
}
