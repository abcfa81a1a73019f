import QtQuick
import QtQuick.Layouts
import Norvanta

// One region to choose: its flag and name, and a round selection mark, on a card. The whole card
// is one radio button (Tab, Space or Enter, a tap); it shrinks while held.
Pressable {
    id: root
    property alias region: card.region
    property alias isSelected: card.isSelected
    readonly property alias isPressed: card.isPressed
    readonly property alias displayName: card.displayName
    property bool animated: true
    // Inset, flag and name, the selection mark and its dot, the shadow by selection.
    readonly property real regionCardPadding: 20
    readonly property real regionFlagSize: 36
    readonly property real regionNameSize: 20
    readonly property real regionMarkSize: 24
    readonly property real regionDotSize: 14
    readonly property real regionMarkTrackOpacity: 0.3
    readonly property real regionShadowOpacity: 0.1
    readonly property real regionSelectedShadowOpacity: 0.2
    readonly property real regionShadowRadius: 8
    readonly property real regionSelectedShadowRadius: 12
    readonly property real regionShadowY: 4
    readonly property real regionSelectedShadowY: 6
    signal action()

    accessibleName: card.displayName
    accessibleRole: Accessible.RadioButton
    Accessible.checkable: true
    Accessible.checked: card.isSelected
    focusRadius: Theme.cardRadius
    implicitHeight: surface.implicitHeight
    scale: card.isPressed ? Theme.pressedScale : 1
    Behavior on scale {
        enabled: root.animated
        NumberAnimation { duration: Theme.pressDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
    }
    onPressedChanged: card.isPressed = pressed
    onClicked: card.tap()

    RegionCardModel {
        id: card
        onAction: root.action()
    }

    Card {
        id: surface
        anchors.fill: parent
        padding: root.regionCardPadding
        shadowColor: Theme.dark ? "transparent"
            : Colors.opacity(Colors.cardShadow, card.isSelected ? root.regionSelectedShadowOpacity : root.regionShadowOpacity)
        shadowRadius: card.isSelected ? root.regionSelectedShadowRadius : root.regionShadowRadius
        shadowY: card.isSelected ? root.regionSelectedShadowY : root.regionShadowY
        border.width: Theme.outlineWidth
        border.color: card.isSelected ? Colors.brandBlue : "transparent"
        Behavior on border.color { enabled: root.animated; ColorAnimation { duration: Theme.snappySpringDuration; easing: Theme.snappySpring } }

        RowLayout {
            width: parent.width
            spacing: OnboardingTheme.cardRowSpacing

            PlainText {
                objectName: "regionFlag"
                text: card.flag
                font.pixelSize: root.regionFlagSize
            }
            PlainText {
                objectName: "regionName"
                text: card.displayName
                font.family: Theme.fontFamily
                font.pixelSize: root.regionNameSize
                font.weight: Font.DemiBold
                color: Theme.primaryText
            }
            Item { Layout.fillWidth: true }
            Item {
                objectName: "regionMark"
                Layout.preferredWidth: root.regionMarkSize
                Layout.preferredHeight: root.regionMarkSize
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: Theme.outlineWidth
                    border.color: card.isSelected ? Colors.brandBlue : Colors.opacity(Theme.secondaryText, root.regionMarkTrackOpacity)
                }
                Rectangle {
                    objectName: "regionMarkDot"
                    anchors.centerIn: parent
                    width: root.regionDotSize
                    height: width
                    radius: width / 2
                    color: Colors.brandBlue
                    visible: opacity > 0
                    opacity: card.isSelected ? 1 : 0
                    Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.snappySpringDuration; easing: Theme.snappySpring } }
                }
            }
        }
    }
}
