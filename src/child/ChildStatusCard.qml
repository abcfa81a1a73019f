import QtQuick
import QtQuick.Layouts
import Norvanta

// One status line of the child's home screen: a symbol in its accent colour, the title and the
// value; the accent is green when the state is good, else orange.
Card {
    id: root
    property string title
    property string value
    property string icon
    property bool isPositive: false
    readonly property color accent: isPositive ? Colors.brandGreen : Theme.systemOrange
    readonly property real statusCardIconBox: 40

    color: Theme.cardSurface
    radius: Theme.noticeRadius
    shadowColor: ChildDeviceTheme.childDeviceCardShadow
    shadowRadius: ChildDeviceTheme.childDeviceCardShadowRadius
    shadowY: Theme.cardShadowY
    Accessible.role: Accessible.StaticText
    Accessible.name: title + ": " + TextIsolation.isolated(value)

    RowLayout {
        width: parent.width
        spacing: ChildDeviceTheme.featureSpacing
        Rectangle {
            Layout.preferredWidth: root.statusCardIconBox
            Layout.preferredHeight: root.statusCardIconBox
            radius: Theme.fieldRadius / 1.2
            color: Colors.opacity(root.accent, Theme.tintFillOpacity * 1.5)
            SymbolIcon {
                anchors.centerIn: parent
                name: root.icon
                size: Theme.title3Size
                color: root.accent
            }
        }
        PlainText {
            Layout.fillWidth: true
            text: root.title
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
        PlainText {
            objectName: "statusCardValue"
            text: root.value
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            font.weight: Font.DemiBold
            color: root.accent
        }
    }
}
