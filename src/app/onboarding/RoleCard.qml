import QtQuick
import QtQuick.Layouts
import Norvanta

// One role to choose: a gradient icon, the title and subtitle, and a chevron, on a card.
Item {
    id: root
    property alias role: card.role
    property alias icon: card.icon
    property alias title: card.title
    property alias subtitle: card.subtitle
    property alias gradientColors: card.gradientColors
    readonly property alias isPressed: card.isPressed
    // Whether press and release animate (off for still previews).
    property bool animated: true
    signal action()

    implicitHeight: row.implicitHeight + 2 * Theme.standardPadding
    scale: card.isPressed ? Theme.pressedScale : 1
    Behavior on scale {
        enabled: root.animated
        NumberAnimation { duration: Theme.pressDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
    }

    RoleCardModel {
        id: card
        onAction: root.action()
    }

    Shadow {
        objectName: "roleCardShadow"
        source: surface
        color: Theme.cardShadow
        radius: Theme.cardShadowRadius
        offsetY: Theme.cardShadowY
        cornerRadius: Theme.cardRadius
    }
    Rectangle {
        id: surface
        objectName: "roleCardSurface"
        anchors.fill: parent
        radius: Theme.cardRadius
        color: Theme.cardSurface
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: Theme.standardPadding
        spacing: 16

        Item {
            Layout.preferredWidth: 56
            Layout.preferredHeight: 56
            Shadow {
                source: iconCircle
                color: Colors.opacity(card.leadColor, Theme.accentShadowOpacity)
                radius: 10
                offsetY: 5
                cornerRadius: 28
            }
            GradientBox {
                id: iconCircle
                anchors.fill: parent
                cornerRadius: 28
                colors: card.gradientColors
            }
            SymbolIcon {
                anchors.centerIn: parent
                name: card.icon
                size: 26
                color: "white"
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Text {
                objectName: "roleCardTitle"
                Layout.fillWidth: true
                text: card.title
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Bold
                color: Theme.primaryText
            }
            Text {
                objectName: "roleCardSubtitle"
                Layout.fillWidth: true
                text: card.subtitle
                font.family: Theme.fontFamily
                font.pixelSize: Theme.subheadlineSize
                color: Theme.secondaryText
                wrapMode: Text.WordWrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }

        SymbolIcon {
            Layout.preferredWidth: 28
            name: "chevron.right.circle.fill"
            size: Theme.title3Size
            color: card.leadColor
        }
    }

    // Pressing shrinks the card until the touch ends, whether or not the tap completes.
    MouseArea {
        objectName: "roleCardTouch"
        anchors.fill: parent
        onPressedChanged: card.isPressed = pressed
        onClicked: card.tap()
    }
}
