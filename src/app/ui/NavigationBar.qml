import QtQuick
import Norvanta

// An inline navigation bar: an opaque bar in the system background with a hairline beneath, an
// optional centred `title`, items at its leading edge (the default content; a LinkButton "Back" is
// the usual one) and at its trailing edge (`trailing`). A sheet's bar with text buttons on either
// side is a SheetBar.
Rectangle {
    id: root
    property string title
    property real edgeInset: Theme.standardPadding / 2
    default property alias leading: leadingHolder.data
    property alias trailing: trailingHolder.data

    implicitHeight: Theme.navigationBarHeight
    color: Theme.dark ? Theme.navigationBarDark : Theme.navigationBarLight

    // The items of either edge lie over the whole bar less `edgeInset` at the sides and place
    // themselves (anchors.left or .right, and .verticalCenter); the two holders only set the Tab
    // order: leading items, then trailing ones.
    Item {
        id: leadingHolder
        anchors.fill: parent
        anchors.leftMargin: root.edgeInset
        anchors.rightMargin: root.edgeInset
    }

    PlainText {
        objectName: "navigationBarTitle"
        visible: root.title !== ""
        anchors.centerIn: parent
        text: root.title
        font.family: Theme.fontFamily
        font.pixelSize: Theme.navigationTitleSize
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Item {
        id: trailingHolder
        anchors.fill: parent
        anchors.leftMargin: root.edgeInset
        anchors.rightMargin: root.edgeInset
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
