import QtQuick
import QtQuick.Layouts
import Norvanta

// An information row of the child's settings: a symbol in its colour, the label, and the value.
RowLayout {
    id: root
    property string icon
    property color iconColor: Colors.brandBlue
    property string label
    property string value
    property color valueColor: Theme.secondaryText
    property real valueSize: Theme.bodySize
    readonly property real rowIconWidth: 30
    spacing: Theme.labelSpacing
    Accessible.role: Accessible.StaticText
    Accessible.name: label + ": " + TextIsolation.isolated(value)

    SymbolIcon {
        Layout.preferredWidth: root.rowIconWidth
        name: root.icon
        size: Theme.bodySize
        color: root.iconColor
    }
    PlainText {
        Layout.fillWidth: true
        text: root.label
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        color: Theme.primaryText
    }
    PlainText {
        objectName: "settingsRowValue"
        text: root.value
        font.family: Theme.fontFamily
        font.pixelSize: root.valueSize
        color: root.valueColor
    }
}
