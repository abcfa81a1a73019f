import QtQuick
import QtQuick.Layouts
import Norvanta

// An information row of the child's settings: a symbol in its colour, the label, and the value.
// The value is on one line at the row's end, as wide as it is while it fits beside the label; a
// longer one (a device identifier the service made up, with tabs or line breaks in it) elides in
// the room the label leaves.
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
    Accessible.name: label + ": " + TextIsolation.isolatedName(value)

    SymbolIcon {
        Layout.preferredWidth: root.rowIconWidth
        name: root.icon
        size: Theme.bodySize
        color: root.iconColor
    }
    PlainText {
        id: labelText
        Layout.fillWidth: true
        text: root.label
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySize
        color: Theme.primaryText
    }
    NameText {
        objectName: "settingsRowValue"
        Layout.maximumWidth: Math.max(0, root.width - root.rowIconWidth - labelText.implicitWidth - 2 * root.spacing)
        name: root.value
        font.family: Theme.fontFamily
        font.pixelSize: root.valueSize
        color: root.valueColor
    }
}
