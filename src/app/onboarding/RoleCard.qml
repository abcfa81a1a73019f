import QtQuick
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
    // The gradient icon circle and its symbol, the title, the chevron's frame.
    readonly property real roleIconSize: 56
    readonly property real roleSymbolSize: 26
    readonly property real roleTitleSize: 18
    readonly property real roleChevronWidth: 28
    readonly property int roleSubtitleLines: 3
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
        width: root.width
        height: root.height

        // Placed by bindings, not a layout, so that the texts have their final width before they
        // are first laid out. Each piece is centred in the row's height, starting on a whole point.
        Item {
            id: row
            width: parent.width
            height: Math.max(root.roleIconSize, lines.height)

            Shadow {
                source: iconCircle
                color: Colors.opacity(card.leadColor, Theme.accentShadowOpacity)
                radius: Theme.buttonShadowRadius
                offsetY: Theme.buttonShadowY
                cornerRadius: root.roleIconSize / 2
            }
            GradientBox {
                id: iconCircle
                y: Math.ceil((row.height - height) / 2)
                width: root.roleIconSize
                height: root.roleIconSize
                cornerRadius: root.roleIconSize / 2
                colors: card.gradientColors
            }
            SymbolIcon {
                anchors.centerIn: iconCircle
                name: card.icon
                size: root.roleSymbolSize
                color: Theme.labelOnAccent
            }

            Item {
                id: lines
                x: root.roleIconSize + OnboardingTheme.cardRowSpacing
                y: Math.ceil((row.height - height) / 2)
                width: row.width - x - OnboardingTheme.cardRowSpacing - root.roleChevronWidth
                height: subtitle.y + subtitle.height
                PlainText {
                    id: title
                    objectName: "roleCardTitle"
                    width: lines.width
                    text: card.title
                    font.family: Theme.fontFamily
                    font.pixelSize: root.roleTitleSize
                    font.weight: Font.Bold
                    color: Theme.primaryText
                }
                PlainText {
                    id: subtitle
                    objectName: "roleCardSubtitle"
                    y: title.height + Theme.cardLineSpacing
                    width: lines.width
                    text: card.subtitle
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.secondaryText
                    wrapMode: Text.WordWrap
                    maximumLineCount: root.roleSubtitleLines
                    elide: Text.ElideRight
                }
            }

            SymbolIcon {
                x: row.width - width
                // Centred where the glyph's full line (its implicit height) would start on a whole
                // point; its box keeps its size so that the glyph is laid out once.
                y: Math.ceil((row.height - implicitHeight) / 2) + (implicitHeight - height) / 2
                width: root.roleChevronWidth
                name: "chevron.right.circle.fill"
                size: Theme.title3Size
                color: card.leadColor
            }
        }
    }
}
