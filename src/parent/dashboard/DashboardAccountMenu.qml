import QtQuick
import QtQuick.Layouts
import Norvanta

// The dashboard's account menu, dropped from the bar's leading edge: Settings, Family Members,
// Home Network, the theme entry (naming the current mode) and, after a divider, Logout. A tap
// outside or Escape closes it; Tab moves through its entries. Closed, it hands the focus back to
// `returnFocusTo` (the button that opened it), unless a sheet its entry opened has taken it.
FocusScope {
    id: root
    property bool shown: false
    property bool animated: true
    property Item returnFocusTo: null
    // The screen whose first control takes the focus when `returnFocusTo` cannot.
    property Item screen: parent
    property string themeTitle
    property string themeSymbol
    readonly property real menuWidth: 230
    readonly property real menuRowHeight: 44
    // Dark, the menu's surface is about as dark as the cards it covers: like the platform's own
    // menus it stands out by a deeper shadow and a hairline edge.
    readonly property color menuShadowDark: Colors.opacity("black", 0.5)
    signal closeRequested()
    signal settings()
    signal familyMembers()
    signal homeNetwork()
    signal theme()
    signal logout()

    anchors.fill: parent
    z: 400
    visible: opacity > 0
    opacity: shown ? 1 : 0
    Behavior on opacity { enabled: root.animated; NumberAnimation { duration: Theme.alertDuration } }
    onShownChanged: {
        if (shown) firstEntry.forceActiveFocus(Qt.PopupFocusReason)
        // Later: the screen beneath turns enabled again by its own binding first.
        else Qt.callLater(giveFocusBack)
    }
    function giveFocusBack() {
        if (!shown) FocusReturn.giveBack(root, returnFocusTo, root.screen, Window.activeFocusItem)
    }
    Keys.onEscapePressed: root.closeRequested()

    MouseArea { anchors.fill: parent; enabled: root.shown; onClicked: root.closeRequested() }

    Card {
        objectName: "accountMenuCard"
        x: Theme.standardPadding
        y: Theme.navigationBarHeight
        width: root.menuWidth
        radius: Theme.buttonRadius
        padding: 0
        implicitHeight: entries.implicitHeight
        shadowColor: Theme.dark ? root.menuShadowDark : Colors.cardShadow
        color: Theme.dark ? Theme.alertSurfaceDark : Theme.alertSurfaceLight
        border.width: Theme.dark ? Theme.hairline : 0
        border.color: Theme.alertSeparatorDark

        ColumnLayout {
            id: entries
            width: parent.width
            spacing: 0
            MenuEntry { id: firstEntry; objectName: "menuSettings"; text: "Settings"; symbol: "gear"; onClicked: root.settings() }
            MenuEntry { objectName: "menuFamilyMembers"; text: "Family Members"; symbol: "person.3.fill"; onClicked: root.familyMembers() }
            MenuEntry { objectName: "menuHomeNetwork"; text: "Home Network"; symbol: "house.fill"; onClicked: root.homeNetwork() }
            MenuEntry { objectName: "menuTheme"; text: root.themeTitle; symbol: root.themeSymbol; onClicked: root.theme() }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Theme.hairline
                color: Theme.dark ? Theme.alertSeparatorDark : Theme.alertSeparatorLight
            }
            MenuEntry { objectName: "menuLogout"; text: "Logout"; symbol: "arrow.right.square"; onClicked: root.logout() }
        }
    }

    component MenuEntry: Pressable {
        id: entry
        property string text
        property string symbol
        Layout.fillWidth: true
        Layout.preferredHeight: root.menuRowHeight
        accessibleName: text
        accessibleRole: Accessible.MenuItem
        focusRadius: Theme.focusRingGap
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: Theme.standardPadding
            anchors.rightMargin: Theme.standardPadding
            PlainText {
                Layout.fillWidth: true
                text: entry.text
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySize
                color: Theme.primaryText
            }
            SymbolIcon { name: entry.symbol; size: Theme.bodySize; color: Theme.primaryText }
        }
    }
}
