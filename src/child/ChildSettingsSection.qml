import QtQuick
import QtQuick.Layouts
import Norvanta

// A section of a grouped list: its header above a rounded card of rows. The card is "sectionCard"
// and its column of rows "sectionRows".
ColumnLayout {
    id: root
    property string header
    default property alias rows: rowColumn.data
    spacing: Theme.labelSpacing

    PlainText {
        Layout.leftMargin: Theme.standardPadding
        text: root.header.toUpperCase()
        font.family: Theme.fontFamily
        font.pixelSize: Theme.footnoteSize
        color: Theme.secondaryText
        Accessible.role: Accessible.Heading
        Accessible.name: root.header
    }
    Card {
        objectName: "sectionCard"
        Layout.fillWidth: true
        radius: Theme.noticeRadius
        color: Theme.cardSurface
        shadowColor: "transparent"
        ColumnLayout {
            id: rowColumn
            objectName: "sectionRows"
            width: parent.width
            spacing: Theme.fieldSpacing
        }
    }
}
