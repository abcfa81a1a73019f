import QtQuick
import QtQuick.Layouts
import Norvanta

// A labelled switch: a row of a symbol (`checkedSymbol` in the tint while on, `symbol` in the
// secondary colour while off; leave both empty for none), the `text` and the switch at the end.
// The whole row is one control: a tap anywhere on it, or Space / Enter while it has focus, emits
// `clicked`, and the owner flips the state it shows in `checked`:
//     SwitchRow { objectName: "rememberMeSwitch"; Layout.fillWidth: true; text: "Remember me"
//                 symbol: "square"; checkedSymbol: "checkmark.square.fill"
//                 checked: view.rememberMe; onClicked: view.rememberMe = !view.rememberMe }
// Assistive tools see a check box named `text`. The symbol is "switchSymbol" inside it.
Pressable {
    id: root
    property string text
    property bool checked: false
    property string symbol
    property string checkedSymbol: symbol
    property color tint: Colors.brandBlue
    property bool animated: true

    accessibleName: text
    accessibleRole: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    focusRadius: Theme.focusRingGap
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: Theme.labelSpacing
        SymbolIcon {
            objectName: "switchSymbol"
            visible: root.symbol !== ""
            name: root.checked ? root.checkedSymbol : root.symbol
            size: Theme.subheadlineSize
            color: root.checked ? root.tint : Theme.secondaryText
        }
        PlainText {
            Layout.fillWidth: true
            text: root.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
        ToggleSwitch {
            objectName: "switchControl"
            checked: root.checked
            tint: root.tint
            animated: root.animated
            // The row is the control; the switch only draws and passes its taps on.
            activeFocusOnTab: false
            Accessible.ignored: true
            onToggled: root.clicked()
        }
    }
}
