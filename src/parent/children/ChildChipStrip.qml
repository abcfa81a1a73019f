import QtQuick
import QtQuick.Layouts
import Norvanta

// A strip of chips on the card surface, one per title, the selected one in the accent colour: the
// child detail screen's tab bar and the time-window picker of its Sites tabs. A chip reports its
// index through `chosen`; choosing the selected one again is left to the owner (it changes nothing).
// Tab moves between the chips; Space or Enter chooses one.
Rectangle {
    id: root
    property var titles: []
    property int selectedIndex: 0
    property real chipSpacing: root.tabSpacing
    property real chipVerticalPadding: root.tabVerticalPadding
    property string objectPrefix: "chip"
    readonly property real stripPadding: 4
    readonly property real stripRadius: 16
    readonly property real tabSpacing: 4
    readonly property real childDetailChipRadius: 12
    readonly property real childDetailChipHorizontalPadding: 12
    readonly property real tabVerticalPadding: 8
    signal chosen(int index)

    implicitHeight: row.implicitHeight + 2 * root.stripPadding
    implicitWidth: row.implicitWidth + 2 * root.stripPadding
    radius: root.stripRadius
    color: Theme.cardSurface

    // The padding lies inside the scrolled area, so that a chip's focus ring, drawn just outside
    // the chip, is not cut off by the clip.
    Flickable {
        objectName: "chipScroller"
        anchors.fill: parent
        contentWidth: row.implicitWidth + 2 * root.stripPadding
        interactive: contentWidth > width
        clip: true
        RowLayout {
            id: row
            x: root.stripPadding
            y: root.stripPadding
            spacing: root.chipSpacing
            Repeater {
                model: root.titles
                Pressable {
                    id: chip
                    required property string modelData
                    required property int index
                    readonly property bool selected: index === root.selectedIndex
                    objectName: root.objectPrefix + index
                    accessibleName: modelData
                    accessibleRole: Accessible.PageTab
                    focusRadius: root.childDetailChipRadius
                    implicitWidth: label.implicitWidth + 2 * root.childDetailChipHorizontalPadding
                    implicitHeight: label.implicitHeight + 2 * root.chipVerticalPadding
                    Accessible.checked: selected
                    onClicked: root.chosen(index)
                    Rectangle {
                        anchors.fill: parent
                        radius: root.childDetailChipRadius
                        color: chip.selected ? Colors.brandBlue : Theme.cardSurface
                    }
                    PlainText {
                        id: label
                        anchors.centerIn: parent
                        text: chip.modelData
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        font.weight: chip.selected ? Font.DemiBold : Font.Normal
                        color: chip.selected ? Theme.labelOnAccent : Theme.primaryText
                    }
                }
            }
        }
    }
}
