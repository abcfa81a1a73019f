import QtQuick
import Norvanta

// The bar of a sheet: a NavigationBar with an inline `title` and an optional text button at
// either edge ("Cancel", "Done"); a button shows when it has a text. The buttons are
// "sheetLeadingButton" and "sheetTrailingButton" inside it.
NavigationBar {
    id: root
    property string leadingText
    property string trailingText
    property bool trailingBold: false
    property bool trailingEnabled: true
    readonly property Item leadingButton: leadingLink
    signal leadingClicked()
    signal trailingClicked()

    edgeInset: Theme.standardPadding

    LinkButton {
        id: leadingLink
        objectName: "sheetLeadingButton"
        visible: root.leadingText !== ""
        text: root.leadingText
        fontSize: Theme.bodySize
        fontWeight: Font.Normal
        onClicked: root.leadingClicked()
    }
    trailing: LinkButton {
        objectName: "sheetTrailingButton"
        visible: root.trailingText !== ""
        enabled: root.trailingEnabled
        text: root.trailingText
        fontSize: Theme.bodySize
        fontWeight: root.trailingBold ? Font.DemiBold : Font.Normal
        onClicked: root.trailingClicked()
    }
}
