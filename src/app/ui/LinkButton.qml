import QtQuick
import QtQuick.Layouts
import Norvanta

// The text link button: a row of an optional `symbol`, an optional `lead` text in the secondary
// colour, and `text` in `tint`, with no background. For "Sign Up" under a form, "Join Existing
// Family", "Back" and the like:
//     LinkButton { objectName: "signUpButton"; lead: "Don't have an account?"; text: "Sign Up"
//                  fontWeight: Font.DemiBold; onClicked: view.showRegister = true }
// Its touch area reaches `touchMargin` beyond the text; its accessible name is the whole row.
// The link text is "buttonLabel" inside it.
Pressable {
    id: root
    property string text
    property string lead
    property string symbol
    property color tint: Colors.brandBlue
    property real fontSize: Theme.linkSize
    property int fontWeight: Font.Medium
    property real leadSize: Theme.subheadlineSize
    property real symbolSize: Theme.subheadlineSize
    property real spacing: Theme.linkSpacing

    accessibleName: lead !== "" ? lead + " " + text : text
    accessibleRole: Accessible.Link
    focusRadius: Theme.focusRingGap
    // Text has no fill around it: the ring keeps a whole gap clear of the letters and the symbol,
    // whose ink reaches the edges of the row.
    focusGap: Theme.focusRingGap + Theme.focusRingWidth
    touchMargin: Theme.linkTouchMargin
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.centerIn: parent
        spacing: root.spacing
        SymbolIcon {
            visible: root.symbol !== ""
            name: root.symbol
            size: root.symbolSize
            color: root.tint
        }
        PlainText {
            visible: root.lead !== ""
            text: root.lead
            font.family: Theme.fontFamily
            font.pixelSize: root.leadSize
            color: Theme.secondaryText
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
