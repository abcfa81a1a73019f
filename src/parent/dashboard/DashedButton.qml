import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Norvanta

// A full-width button outlined by a dashed rounded rectangle in the accent colour, for adding one
// more of a list's items ("Add Another Child").
Pressable {
    id: root
    property string text
    property string symbol
    readonly property real dashLength: 8
    accessibleName: text
    focusRadius: Theme.buttonRadius
    implicitWidth: label.implicitWidth + 2 * Theme.controlInset
    implicitHeight: label.implicitHeight + 2 * Theme.controlInset

    Shape {
        id: outline
        anchors.fill: parent
        readonly property real inset: Theme.outlineWidth / 2
        readonly property real r: Theme.buttonRadius
        readonly property real w: width - inset
        readonly property real h: height - inset
        ShapePath {
            strokeColor: Colors.brandBlue
            strokeWidth: Theme.outlineWidth
            strokeStyle: ShapePath.DashLine
            // The pattern counts in stroke widths.
            dashPattern: [root.dashLength / Theme.outlineWidth, root.dashLength / Theme.outlineWidth]
            fillColor: "transparent"
            startX: outline.inset + outline.r
            startY: outline.inset
            PathLine { x: outline.w - outline.r; y: outline.inset }
            PathArc { x: outline.w; y: outline.inset + outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.w; y: outline.h - outline.r }
            PathArc { x: outline.w - outline.r; y: outline.h; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.inset + outline.r; y: outline.h }
            PathArc { x: outline.inset; y: outline.h - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.inset; y: outline.inset + outline.r }
            PathArc { x: outline.inset + outline.r; y: outline.inset; radiusX: outline.r; radiusY: outline.r }
        }
    }
    RowLayout {
        id: label
        anchors.centerIn: parent
        spacing: Theme.labelSpacing
        SymbolIcon { name: root.symbol; size: Theme.title3Size; color: Colors.brandBlue }
        PlainText {
            text: root.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            color: Colors.brandBlue
        }
    }
}
