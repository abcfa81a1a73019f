import QtQuick
import Norvanta

// The bar of a sheet: an inline `title`, an optional leading and trailing text button.
Rectangle {
    id: root
    property string title
    property string leadingText
    property string trailingText
    property bool trailingBold: false
    property bool trailingEnabled: true
    readonly property Item leadingButton: leading
    signal leadingClicked()
    signal trailingClicked()

    implicitHeight: Theme.navigationBarHeight
    color: Theme.dark ? Theme.navigationBarDark : Theme.navigationBarLight

    LinkButton {
        id: leading
        objectName: "sheetLeadingButton"
        visible: root.leadingText !== ""
        anchors.left: parent.left
        anchors.leftMargin: Theme.standardPadding
        anchors.verticalCenter: parent.verticalCenter
        text: root.leadingText
        fontSize: Theme.bodySize
        fontWeight: Font.Normal
        onClicked: root.leadingClicked()
    }
    Text {
        anchors.centerIn: parent
        text: root.title
        font.family: Theme.fontFamily
        font.pixelSize: Theme.navigationTitleSize
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    LinkButton {
        objectName: "sheetTrailingButton"
        visible: root.trailingText !== ""
        enabled: root.trailingEnabled
        anchors.right: parent.right
        anchors.rightMargin: Theme.standardPadding
        anchors.verticalCenter: parent.verticalCenter
        text: root.trailingText
        fontSize: Theme.bodySize
        fontWeight: root.trailingBold ? Font.DemiBold : Font.Normal
        onClicked: root.trailingClicked()
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(Theme.alertSeparatorHeight, 1 / Screen.devicePixelRatio)
        color: Theme.dark ? Theme.navigationBarShadowDark : Theme.navigationBarShadowLight
    }
}
