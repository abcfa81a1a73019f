import QtQuick
import QtQuick.Layouts
import Norvanta

// The primary button: a white label row (`symbol` and `text`, the symbol after the text when
// `symbolTrailing`) on a top-leading to bottom-trailing gradient of `colors`, with a shadow of the
// first colour. Use it for a screen's main action, stretched to the column's width:
//     GradientButton { objectName: "signInButton"; Layout.fillWidth: true; text: "Sign In"
//                      symbol: "arrow.right.circle.fill"; filled: view.isFormValid
//                      enabled: !view.isLoading && view.isFormValid; busy: view.isLoading
//                      onClicked: view.login() }
// `filled` false draws `disabledColor` without a shadow: the plain grey, or the faded grey
// (SignInTheme.disabledFill) of the sign-in forms. The look follows `filled` only, so a button
// that is busy keeps its colour while `enabled` turns it off. `busy` shows a white spinner in
// place of the label. The label is "buttonLabel", the spinner "buttonSpinner" and the fill
// "buttonFill" inside it.
Pressable {
    id: root
    property string text
    property string symbol
    property bool symbolTrailing: false
    property var colors: [Colors.brandBlue, Colors.brandBlueDeep]
    property bool filled: true
    property color disabledColor: Theme.systemGray
    property bool busy: false
    property real radius: Theme.buttonRadius
    property real spacing: Theme.labelSpacing
    property real padding: Theme.controlInset

    accessibleName: text
    focusRadius: radius
    implicitWidth: label.implicitWidth + 2 * padding
    implicitHeight: label.implicitHeight + 2 * padding

    Shadow {
        source: fill
        visible: root.filled
        color: Colors.opacity(root.colors[0], Theme.accentShadowOpacity)
        radius: Theme.buttonShadowRadius
        offsetY: Theme.buttonShadowY
        cornerRadius: root.radius
    }
    GradientBox {
        id: fill
        objectName: "buttonFill"
        anchors.fill: parent
        cornerRadius: root.radius
        colors: root.filled ? root.colors : [root.disabledColor]
    }
    RowLayout {
        id: label
        anchors.centerIn: parent
        spacing: root.spacing
        layoutDirection: root.symbolTrailing ? Qt.RightToLeft : Qt.LeftToRight
        ActivityIndicator {
            objectName: "buttonSpinner"
            visible: root.busy
            isAnimating: root.busy
            color: Theme.labelOnAccent
            diameter: Theme.spinnerSize
        }
        SymbolIcon {
            visible: !root.busy && root.symbol !== ""
            name: root.symbol
            size: Theme.headlineSize
            color: Theme.labelOnAccent
        }
        PlainText {
            objectName: "buttonLabel"
            visible: !root.busy
            text: root.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            color: Theme.labelOnAccent
        }
    }
}
