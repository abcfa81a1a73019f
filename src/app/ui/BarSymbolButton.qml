import QtQuick
import Norvanta

// A symbol button of a navigation bar, in the accent colour.
Pressable {
    id: root
    property string symbol
    property bool bold: false
    implicitWidth: Theme.navigationBarHeight - Theme.labelSpacing
    implicitHeight: implicitWidth
    focusRadius: Theme.buttonRadius
    SymbolIcon {
        anchors.centerIn: parent
        name: root.symbol
        size: Theme.bodySize
        font.weight: root.bold ? Font.Bold : Font.Normal
        color: Colors.brandBlue
    }
}
