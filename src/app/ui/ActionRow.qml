import QtQuick
import Norvanta

// A list row whose one button acts at once, with no question (a site's remove "×"), kept as safe
// from the keyboard as a swipe row: Tab reaches the row, never the button; Space, Return or Enter
// on the row only moves the focus to the button, so that one key never acts (a key planned on a
// list that changed meanwhile lands on a button that names its site), and only the button acts.
// Escape from the button goes back to the row: the button focused counts as the row's open thing,
// which the screen's OpenThing.closeInnermostInside closes before the screen. The mouse finds the
// button where it stands: one click on it acts. The row's look is what is put in it; the row adds
// the focus ring around it.
//     ActionRow { button: remove; accessibleName: domain + ", allowed site"
//                 RowLayout { anchors.fill: parent; DomainText { ... } RemoveSymbolButton { id: remove } } }
Item {
    id: root
    // The row's button, inside the row: it leaves the Tab chain.
    property Item button
    property string accessibleName
    property real focusRadius: 0

    activeFocusOnTab: true
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: toButton()
    Keys.onPressed: (event) => keyPressed(event)
    onActiveFocusChanged: if (activeFocus) FocusReveal.show(root)
    OpenThing.open: button !== null && button.activeFocus
    OpenThing.onCloseRequested: root.forceActiveFocus(Qt.TabFocusReason)

    // The key's release reaches the button, which takes it for no press of its own.
    function keyPressed(event) {
        if (!Theme.pressKeys.includes(event.key)) return
        event.accepted = true
        if (!event.isAutoRepeat) toButton()
    }
    function toButton() {
        if (button !== null && button.enabled) button.forceActiveFocus(Qt.TabFocusReason)
    }

    Binding { target: root.button; property: "activeFocusOnTab"; value: false }

    FocusRing { z: 1; target: root; cornerRadius: root.focusRadius }
}
