import QtQuick
import Norvanta

// A section of a grouped list: its header above a rounded card of rows. The card is "sectionCard"
// and its column of rows "sectionRows"; a row that spans the card sets `width: parent.width`.
Column {
    id: root
    property string header
    default property alias rows: rowColumn.data
    spacing: Theme.labelSpacing

    PlainText {
        x: Theme.standardPadding
        text: root.header.toUpperCase()
        font.family: Theme.fontFamily
        font.pixelSize: Theme.footnoteSize
        color: Theme.secondaryText
        Accessible.role: Accessible.Heading
        Accessible.name: root.header
    }
    Card {
        objectName: "sectionCard"
        width: parent.width
        radius: Theme.noticeRadius
        color: Theme.cardSurface
        shadowColor: "transparent"
        // A positioner, not a layout: a row that wraps onto more lines (the endpoint) changes the
        // column's height at once rather than inside a layout pass, where the card and the section
        // would miss it and keep their old height. Each row is as wide as the column.
        Column {
            id: rowColumn
            objectName: "sectionRows"
            width: parent.width
            spacing: Theme.fieldSpacing
        }
    }
}
