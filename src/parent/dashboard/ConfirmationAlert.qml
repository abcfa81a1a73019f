import QtQuick
import QtQuick.Layouts
import Norvanta

// A question with two answers over the whole screen: a cancel button and a confirming one (red
// when `destructive`). As an action sheet (`actionSheet`) it rises from the bottom edge, else it is
// a centred alert. While shown it holds the keyboard focus (Tab moves between the two answers,
// Escape cancels) and gives it back once it closes; the owner clears its flag on either signal.
Item {
    id: root
    property bool shown: false
    property string title
    property string message
    property string confirmText
    property string cancelText: "Cancel"
    property bool destructive: true
    property bool actionSheet: false
    property bool animated: true
    signal confirmed()
    signal cancelled()

    anchors.fill: parent
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration } }
    z: 1000

    property Item focusBefore: null
    onShownChanged: {
        if (shown) {
            focusBefore = Window.activeFocusItem
            cancelButton.forceActiveFocus(Qt.PopupFocusReason)
        } else {
            Qt.callLater(restoreFocus)
        }
    }
    function restoreFocus() {
        if (focusBefore !== null && !shown) focusBefore.forceActiveFocus(Qt.PopupFocusReason)
        focusBefore = null
    }
    Keys.onEscapePressed: if (root.shown) root.cancelled()

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title
    Accessible.description: root.message

    MouseArea { anchors.fill: parent; onClicked: if (root.actionSheet) root.cancelled() }
    Rectangle { anchors.fill: parent; color: Theme.sheetScrim }

    Rectangle {
        objectName: "confirmationBox"
        width: root.actionSheet ? Math.min(parent.width - 2 * Theme.standardPadding, Theme.contentMaxWidth) : Theme.alertWidth
        height: column.implicitHeight
        x: (parent.width - width) / 2
        y: root.actionSheet ? parent.height - height - Theme.standardPadding : (parent.height - height) / 2
        radius: Theme.alertRadius
        color: Theme.dark ? Theme.alertSurfaceDark : Theme.alertSurfaceLight

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0
            Text {
                objectName: "confirmationTitle"
                Layout.fillWidth: true
                Layout.topMargin: Theme.alertTextInset
                Layout.leftMargin: Theme.standardPadding
                Layout.rightMargin: Theme.standardPadding
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.title
                font.family: Theme.fontFamily
                font.pixelSize: root.actionSheet ? Theme.footnoteSize : Theme.alertTitleSize
                font.weight: Font.DemiBold
                color: root.actionSheet ? Theme.secondaryText : Theme.primaryText
            }
            Text {
                objectName: "confirmationMessage"
                Layout.fillWidth: true
                Layout.topMargin: Theme.alertLineGap
                Layout.bottomMargin: Theme.alertTextInset
                Layout.leftMargin: Theme.standardPadding
                Layout.rightMargin: Theme.standardPadding
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: root.message
                font.family: Theme.fontFamily
                font.pixelSize: Theme.alertMessageSize
                color: root.actionSheet ? Theme.secondaryText : Theme.primaryText
            }
            Repeater {
                // The sheet lists its confirming answer first; the alert puts "Cancel" first.
                model: root.actionSheet ? ["confirm", "cancel"] : ["cancel", "confirm"]
                ColumnLayout {
                    required property string modelData
                    Layout.fillWidth: true
                    spacing: 0
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(Theme.alertSeparatorHeight, 1 / Screen.devicePixelRatio)
                        color: Theme.dark ? Theme.alertSeparatorDark : Theme.alertSeparatorLight
                    }
                    Pressable {
                        id: answer
                        objectName: modelData === "confirm" ? "confirmButton" : "cancelConfirmationButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Theme.alertButtonHeight
                        enabled: root.shown
                        accessibleName: modelData === "confirm" ? root.confirmText : root.cancelText
                        focusRadius: Theme.focusRingGap
                        onClicked: modelData === "confirm" ? root.confirmed() : root.cancelled()
                        Component.onCompleted: if (modelData === "cancel") cancelButton = answer
                        Text {
                            anchors.centerIn: parent
                            text: answer.accessibleName
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.alertTitleSize
                            font.weight: modelData === "cancel" ? Font.DemiBold : Font.Normal
                            color: modelData === "confirm" && root.destructive ? DashboardTheme.systemRed : Colors.brandBlue
                        }
                    }
                }
            }
        }
    }
    property Item cancelButton: null
}
