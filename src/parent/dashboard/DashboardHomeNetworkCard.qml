import QtQuick
import QtQuick.Layouts
import Norvanta

// The dashboard's way to the home network screen, for consoles and TVs.
Pressable {
    id: root
    readonly property real homeIconSize: 56
    accessibleName: "Home Network"
    focusRadius: Theme.cardRadius
    implicitHeight: card.implicitHeight

    Card {
        id: card
        anchors.left: parent.left
        anchors.right: parent.right
        RowLayout {
            width: parent.width
            spacing: DashboardTheme.dashboardRowSpacing
            Rectangle {
                implicitWidth: root.homeIconSize
                implicitHeight: root.homeIconSize
                radius: Theme.buttonRadius
                color: Colors.opacity(Colors.brandTeal, Theme.tintFillOpacity)
                SymbolIcon { anchors.centerIn: parent; name: "house.fill"; size: Theme.title2Size; color: Colors.brandTeal }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: Theme.cardLineSpacing
                PlainText {
                    text: "Home Network"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    wrapMode: Text.WordWrap
                    text: "Manage filtering for game consoles & smart TVs"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryText
                }
            }
            SymbolIcon { name: "chevron.right"; size: Theme.bodySize; color: Theme.secondaryText }
        }
    }
}
