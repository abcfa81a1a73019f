import QtQuick
import QtQuick.Controls.Basic as Basic
import Norvanta

// A single-line text field with a rounded border on the field colour, named for assistive tools.
Basic.TextField {
    id: root
    property string accessibleName
    property bool masked: false
    echoMode: masked ? TextInput.Password : TextInput.Normal
    font.family: Theme.fontFamily
    font.pixelSize: Theme.bodySize
    color: Theme.primaryText
    placeholderTextColor: Theme.secondaryText
    padding: Theme.fieldSpacing / 2 + Theme.labelSpacing / 2
    Accessible.name: accessibleName
    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.cardSurface
        border.width: root.activeFocus ? Theme.focusRingWidth : Theme.hairline
        border.color: root.activeFocus ? Theme.focusRing : Colors.opacity(Colors.neutralGray, Theme.dividerOpacity)
    }
}
