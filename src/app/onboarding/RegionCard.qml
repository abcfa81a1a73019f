import QtQuick
import QtQuick.Layouts
import Norvanta

// One region to choose: its flag and name, and a round selection mark, on a card.
Item {
    id: root
    property alias region: card.region
    property alias isSelected: card.isSelected
    readonly property alias isPressed: card.isPressed
    readonly property alias displayName: card.displayName
    property bool animated: true
    signal action()

    implicitHeight: row.implicitHeight + 40
    scale: card.isPressed ? Theme.pressedScale : 1
    Behavior on scale {
        enabled: root.animated
        NumberAnimation { duration: Theme.pressDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
    }

    RegionCardModel {
        id: card
        onAction: root.action()
    }

    Shadow {
        objectName: "regionCardShadow"
        source: surface
        color: Theme.dark ? "transparent"
                          : Colors.opacity(Colors.cardShadow, card.isSelected ? 0.2 : 0.1)
        radius: card.isSelected ? 12 : 8
        offsetY: card.isSelected ? 6 : 4
        cornerRadius: Theme.cardRadius
    }
    Rectangle {
        id: surface
        objectName: "regionCardSurface"
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.cardSurface
        border.width: 2
        border.color: card.isSelected ? Colors.brandBlue : "transparent"
        Behavior on border.color { enabled: root.animated; ColorAnimation { duration: Theme.snappySpringDuration; easing: Theme.snappySpring } }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 20
        spacing: 16

        Text {
            objectName: "regionFlag"
            text: card.flag
            font.pixelSize: 36
        }
        Text {
            objectName: "regionName"
            text: card.displayName
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        Item { Layout.fillWidth: true }
        Item {
            objectName: "regionMark"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            Rectangle {
                anchors.fill: parent
                radius: 12
                color: "transparent"
                border.width: 2
                border.color: card.isSelected ? Colors.brandBlue : Colors.opacity(Theme.secondaryText, 0.3)
            }
            Rectangle {
                objectName: "regionMarkDot"
                anchors.centerIn: parent
                width: 14
                height: 14
                radius: 7
                color: Colors.brandBlue
                visible: opacity > 0
                opacity: card.isSelected ? 1 : 0
                Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.snappySpringDuration; easing: Theme.snappySpring } }
            }
        }
    }

    MouseArea {
        objectName: "regionCardTouch"
        anchors.fill: parent
        onPressedChanged: card.isPressed = pressed
        onClicked: card.tap()
    }
}
