import QtQuick
import QtQuick.Layouts
import Norvanta

// A modal alert over the whole screen: title, message and one default "OK" button, or, with a
// `cancelText`, a question with two answers: the cancelling one and the confirming `buttonText`
// (red when `destructive`). As an action sheet (`actionSheet`) it rises from the bottom edge and a
// tap beside it cancels; otherwise it is centred. Shown while `shown` is true; the confirming
// button reports `accepted`, the cancelling one `cancelled`, and the owner clears its flag:
//     AlertBox { objectName: "logoutConfirmation"; shown: view.showLogoutConfirmation
//                title: "Logout"; message: "Are you sure you want to logout?"
//                buttonText: "Logout"; cancelText: "Cancel"; destructive: true
//                onAccepted: view.logout(); onCancelled: view.showLogoutConfirmation = false }
// While shown it holds the keyboard focus, on "OK" or else on the cancelling answer (Tab moves
// between the answers; Enter, Return and Space press the focused one; Escape cancels, or accepts a
// lone "OK"), and gives the focus back to `returnFocusTo`, or else to where it was, once it closes
// (FocusReturn: unless a sheet opened meanwhile took it; the screen's first control stands in for
// a control the answer removed).
// Declare it last in a screen, and keep the screen beneath from taking Tab while it is shown (bind
// the content's `enabled` to `!shown`). The box is "alertBox", its texts "alertTitle" and
// "alertMessage"; the buttons are "alertOkButton" alone, else "confirmButton" and
// "cancelConfirmationButton". A title and message taller than the window scroll
// ("alertMessageScroll") above the buttons, which stay on screen.
Item {
    id: root
    property bool shown: false
    property string title
    property string message
    property string buttonText: "OK"
    property string cancelText
    property bool destructive: false
    property bool actionSheet: false
    property bool animated: true
    property Item returnFocusTo: null
    // The screen whose first control takes the focus when `returnFocusTo` cannot; the screen the
    // alert stands in unless it was made apart from it (in a Loader of its own).
    property Item screen: parent
    readonly property bool asksQuestion: cancelText !== ""
    readonly property real alertWidth: 270
    readonly property real alertRadius: 14
    readonly property real alertTitleSize: 17
    readonly property real alertMessageSize: 13
    readonly property real alertButtonHeight: 44
    readonly property real alertTextInset: 19
    // An alert grows in from this scale.
    readonly property real alertAppearScale: 1.1
    readonly property real alertLineGap: 2
    signal accepted()
    signal cancelled()

    anchors.fill: parent
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration } }
    z: 1000

    // Where the focus was when the alert opened.
    property Item focusBefore: null
    onShownChanged: shown ? takeFocus() : Qt.callLater(restoreFocus)
    // The box is made as the alert opens (`content` below), before or after this runs: it runs on
    // both, and acts once, when the box is there and the focus is not in it yet.
    function takeFocus() {
        if (!shown || content.item === null || FocusReturn.contains(content.item, Window.activeFocusItem)) return
        focusBefore = returnFocusTo !== null ? returnFocusTo : Window.activeFocusItem
        // A question starts on the answer that changes nothing.
        content.item.firstAnswer.takeFocus()
    }
    function restoreFocus() {
        if (shown) return
        FocusReturn.giveBack(root, focusBefore, root.screen, Window.activeFocusItem)
        focusBefore = null
    }
    Keys.onEscapePressed: if (root.shown) root.asksQuestion ? root.cancelled() : root.accepted()

    Accessible.role: Accessible.AlertMessage
    Accessible.name: root.title
    Accessible.description: root.message

    // What the alert draws, made only while it shows or fades: a screen holds several alerts, most
    // of them never shown.
    Loader {
        id: content
        anchors.fill: parent
        active: root.shown || root.visible
        onLoaded: root.takeFocus()
        sourceComponent: Item {
            readonly property Item firstAnswer: root.asksQuestion ? (root.actionSheet ? cancelLast : cancelFirst) : okButton

            // Swallows touches meant for the screen beneath; beside an action sheet, a tap cancels.
            MouseArea { anchors.fill: parent; onClicked: if (root.actionSheet && root.asksQuestion) root.cancelled() }

            Rectangle {
                anchors.fill: parent
                color: Theme.sheetScrim
            }

            Rectangle {
                objectName: "alertBox"
                width: root.actionSheet ? Math.min(parent.width - 2 * Theme.standardPadding, Theme.contentMaxWidth) : root.alertWidth
                // Never taller than the window: a longer message scrolls between the title and the buttons.
                height: Math.min(column.implicitHeight, parent.height - 2 * Theme.standardPadding)
                x: (parent.width - width) / 2
                y: root.actionSheet ? parent.height - height - Theme.standardPadding : (parent.height - height) / 2
                radius: root.alertRadius
                color: (Theme.dark ? Theme.alertSurfaceDark : Theme.alertSurfaceLight)
                // Grows in from a little larger as it fades in, and back out as it fades out.
                scale: root.actionSheet ? 1 : root.alertAppearScale + (1 - root.alertAppearScale) * root.opacity

                ColumnLayout {
                    id: column
                    width: parent.width
                    height: parent.height
                    spacing: 0

                    // The title and the message take the height the buttons leave, and scroll in it
                    // together: either may hold text from outside (a name, a service's error) of any length.
                    Flickable {
                        id: messageScroll
                        objectName: "alertMessageScroll"
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        Layout.preferredHeight: contentHeight
                        clip: true
                        contentWidth: width
                        contentHeight: texts.implicitHeight + 2 * root.alertTextInset
                        interactive: contentHeight > height
                        boundsBehavior: Flickable.StopAtBounds
                        Column {
                            id: texts
                            x: Theme.standardPadding
                            y: root.alertTextInset
                            width: messageScroll.width - 2 * Theme.standardPadding
                            spacing: root.alertLineGap
                            SentenceText {
                                objectName: "alertTitle"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: root.title
                                font.family: Theme.fontFamily
                                font.pixelSize: root.actionSheet ? Theme.footnoteSize : root.alertTitleSize
                                font.weight: Font.DemiBold
                                color: root.actionSheet ? Theme.secondaryText : Theme.primaryText
                            }
                            SentenceText {
                                objectName: "alertMessage"
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: root.message
                                font.family: Theme.fontFamily
                                font.pixelSize: root.alertMessageSize
                                color: root.actionSheet ? Theme.secondaryText : Theme.primaryText
                            }
                        }
                    }
                    // The alert puts the cancelling answer first; the action sheet lists it last.
                    AlertButton {
                        id: cancelFirst
                        present: root.asksQuestion && !root.actionSheet
                        name: present ? "cancelConfirmationButton" : ""
                        text: root.cancelText
                        bold: true
                        onClicked: root.cancelled()
                    }
                    AlertButton {
                        id: okButton
                        name: root.asksQuestion ? "confirmButton" : "alertOkButton"
                        text: root.buttonText
                        bold: !root.asksQuestion
                        tint: root.destructive ? Colors.brandRed : Colors.brandBlue
                        onClicked: root.accepted()
                    }
                    AlertButton {
                        id: cancelLast
                        present: root.asksQuestion && root.actionSheet
                        name: present ? "cancelConfirmationButton" : ""
                        text: root.cancelText
                        bold: true
                        onClicked: root.cancelled()
                    }
                }
            }
        }
    }

    // One answer: a hairline above it, its text centred in the alert's tint.
    component AlertButton: ColumnLayout {
        id: answer
        property string name
        property string text
        property bool bold: false
        property color tint: Colors.brandBlue
        property bool present: true
        signal clicked()
        Layout.fillWidth: true
        Layout.minimumHeight: implicitHeight
        visible: present
        spacing: 0
        function takeFocus() { press.forceActiveFocus(Qt.PopupFocusReason) }
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.max(Theme.alertSeparatorHeight, 1 / Screen.devicePixelRatio)
            color: (Theme.dark ? Theme.alertSeparatorDark : Theme.alertSeparatorLight)
        }
        Pressable {
            id: press
            objectName: answer.name
            Layout.fillWidth: true
            Layout.preferredHeight: root.alertButtonHeight
            enabled: root.shown && answer.present
            accessibleName: answer.text
            // Inside the button: the alert's edge is right beside it.
            focusGap: -Theme.focusRingGap
            focusRadius: root.alertRadius
            onClicked: answer.clicked()
            PlainText {
                anchors.centerIn: parent
                text: answer.text
                font.family: Theme.fontFamily
                font.pixelSize: root.alertTitleSize
                font.weight: answer.bold ? Font.DemiBold : Font.Normal
                color: answer.tint
            }
        }
    }
}
