import QtQuick
import QtQuick.Layouts
import Norvanta

// The secondary button: a label row (`symbol`, then `text`) in `tint` on a rounded rectangle that
// is filled with the tint at low opacity, or, with `outlined`, stroked in the tint instead:
//     TintedButton { objectName: "biometricButton"; Layout.fillWidth: true; outlined: true
//                    symbol: view.biometricSymbol; text: "Sign in with " + view.biometricName
//                    onClicked: view.loginWithBiometrics() }
// Stretch it with Layout.fillWidth for a full-width button; otherwise it hugs its label with
// `padding` around it (`verticalPadding` above and below). The label is "buttonLabel" inside it.
Pressable {
    id: root
    property string text
    property string symbol
    property color tint: Colors.brandBlue
    property bool outlined: false
    property real symbolSize: Theme.title2Size
    property real fontSize: Theme.linkSize
    property int fontWeight: Font.Medium
    property real radius: Theme.buttonRadius
    property real spacing: Theme.labelSpacing
    property real padding: Theme.controlInset
    property real verticalPadding: padding

    accessibleName: text
    focusRadius: radius
    implicitWidth: label.implicitWidth + 2 * padding
    implicitHeight: label.implicitHeight + 2 * verticalPadding

    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.outlined ? "transparent" : Colors.opacity(root.tint, Theme.tintFillOpacity)
        border.width: root.outlined ? Theme.outlineWidth : 0
        border.color: root.tint
    }
    RowLayout {
        id: label
        anchors.centerIn: parent
        spacing: root.spacing
        SymbolIcon {
            visible: root.symbol !== ""
            name: root.symbol
            size: root.symbolSize
            color: root.tint
        }
        PlainText {
            objectName: "buttonLabel"
            text: root.text
            font.family: Theme.fontFamily
            font.pixelSize: root.fontSize
            font.weight: root.fontWeight
            color: root.tint
        }
    }
}
