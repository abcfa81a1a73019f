import QtQuick
import Norvanta

// An inline navigation bar: an opaque bar in the system background with a hairline beneath, an
// optional centred `title`, items at its leading edge (the default content; a LinkButton "Back" is
// the usual one) and at its trailing edge (`trailing`). A sheet's bar with text buttons on either
// side is a SheetBar. A title too long for the room between the items elides, centred in the bar
// and clear of the items on both sides, so that they stay visible and take their presses.
Rectangle {
    id: root
    property string title
    property real edgeInset: Theme.standardPadding / 2
    default property alias leading: leadingHolder.data
    property alias trailing: trailingHolder.data

    // How far the shown items reach into the bar from the nearer edge (an item of either holder
    // may stand at either edge); the title keeps that far from both edges, so that it stays centred.
    readonly property real itemsReach: Math.max(reach(leadingHolder.children), reach(trailingHolder.children))
    function reach(items) {
        let most = 0
        for (let i = 0; i < items.length; ++i) {
            const item = items[i]
            if (!item.visible) continue
            const left = root.edgeInset + item.x
            const right = left + item.width
            most = Math.max(most, left + right < root.width ? right : root.width - left)
        }
        return most
    }

    // Taller only for a title whose script draws far above or below its line.
    implicitHeight: Math.max(Theme.navigationBarHeight, titleText.implicitHeight)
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

    // A title may be a name from outside (a child's): one line, like every name.
    NameText {
        id: titleText
        objectName: "navigationBarTitle"
        visible: root.title !== ""
        anchors.centerIn: parent
        width: Math.min(implicitWidth,
                        Math.max(0, root.width - 2 * (root.itemsReach + Theme.labelSpacing)))
        horizontalAlignment: Text.AlignHCenter
        name: root.title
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
