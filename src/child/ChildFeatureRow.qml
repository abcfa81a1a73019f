import QtQuick
import QtQuick.Layouts
import Norvanta

// One line of the enrolment screen's feature list: a blue symbol and its text.
RowLayout {
    id: root
    property string icon
    property string text
    spacing: Theme.featureSpacing

    SymbolIcon {
        Layout.preferredWidth: Theme.featureSymbolWidth
        name: root.icon
        size: Theme.featureSymbolSize
        color: Theme.childBlue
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
