import QtQuick
import QtQuick.Layouts
import Norvanta

// One line of the enrolment screen's feature list: a blue symbol and its text.
RowLayout {
    id: root
    property string icon
    property string text
    readonly property real featureSymbolSize: 16
    readonly property real featureSymbolWidth: 24
    spacing: ChildDeviceTheme.featureSpacing

    SymbolIcon {
        Layout.preferredWidth: root.featureSymbolWidth
        name: root.icon
        size: root.featureSymbolSize
        color: ChildDeviceTheme.childBlue
    }
    PlainText {
        Layout.fillWidth: true
        text: root.text
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineSize
        color: Theme.secondaryText
        wrapMode: Text.WordWrap
    }
}
