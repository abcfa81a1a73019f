import QtQuick
import QtQuick.Layouts
import Norvanta

// One role to choose: a gradient icon, the title and subtitle, and a chevron, on a card. The
// whole card is one button (Tab, Space or Enter, a tap); it shrinks while held.
Pressable {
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

    accessibleName: card.title + ". " + card.subtitle
    focusRadius: Theme.cardRadius
    implicitHeight: surface.implicitHeight
    scale: card.isPressed ? Theme.pressedScale : 1
    Behavior on scale {
        enabled: root.animated
        NumberAnimation { duration: Theme.pressDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
    }
    // Pressing shrinks the card until the touch or key ends, whether or not the press completes.
    onPressedChanged: card.isPressed = pressed
    onClicked: card.tap()

    RoleCardModel {
        id: card
        onAction: root.action()
    }

    Card {
        id: surface
        anchors.fill: parent

        RowLayout {
            width: parent.width
            spacing: Theme.cardRowSpacing

            Item {
                Layout.preferredWidth: Theme.roleIconSize
                Layout.preferredHeight: Theme.roleIconSize
                Shadow {
                    source: iconCircle
                    color: Colors.opacity(card.leadColor, Theme.accentShadowOpacity)
                    radius: Theme.buttonShadowRadius
                    offsetY: Theme.buttonShadowY
                    cornerRadius: Theme.roleIconSize / 2
                }
                GradientBox {
                    id: iconCircle
                    anchors.fill: parent
                    cornerRadius: Theme.roleIconSize / 2
                    colors: card.gradientColors
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: card.icon
                    size: Theme.roleSymbolSize
                    color: Theme.labelOnAccent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.cardLineSpacing
                Text {
                    objectName: "roleCardTitle"
                    Layout.fillWidth: true
                    text: card.title
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.roleTitleSize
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
                    maximumLineCount: Theme.roleSubtitleLines
                    elide: Text.ElideRight
                }
            }

            SymbolIcon {
                Layout.preferredWidth: Theme.roleChevronWidth
                name: "chevron.right.circle.fill"
                size: Theme.title3Size
                color: card.leadColor
            }
        }
    }
}
