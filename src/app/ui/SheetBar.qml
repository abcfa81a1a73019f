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

    edgeInset: 0

    LinkButton {
        id: leadingLink
        objectName: "sheetLeadingButton"
        anchors.left: parent.left
        anchors.leftMargin: Theme.standardPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: root.leadingText !== ""
        text: root.leadingText
        fontSize: Theme.bodySize
        fontWeight: Font.Normal
        onClicked: root.leadingClicked()
    }
    // Made only where it has a text: many a sheet's bar has a button at one edge alone.
    trailing: Loader {
        anchors.right: parent.right
        anchors.rightMargin: Theme.standardPadding
        anchors.verticalCenter: parent.verticalCenter
        // Hidden while empty, so that the title keeps no room for it.
        visible: active
        active: root.trailingText !== ""
        sourceComponent: LinkButton {
            objectName: "sheetTrailingButton"
            enabled: root.trailingEnabled
            text: root.trailingText
            fontSize: Theme.bodySize
            fontWeight: root.trailingBold ? Font.DemiBold : Font.Normal
            onClicked: root.trailingClicked()
        }
    }
}
