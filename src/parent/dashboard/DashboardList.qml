import QtQuick
import QtQuick.Layouts
import Norvanta

// The dashboard's list of a family with children: the summary, the home network card, one card per
// child and "Add Another Child", scrolling under the bar, with the waiting cue in a strip of its own
// at the foot. Its taps set the dashboard's state on `model`, but for "Add Another Child", which asks
// with `addChild` (its screen notes the button, where the focus returns when the sheet goes); the
// cards fade in one after another as `model.cardsAppeared` turns true.
//
// The cards are a view over the model's rows, so only the cards in view (and a little beyond) are
// made: a family of a hundred children costs what a screenful of cards costs.
Item {
    id: root
    property DeviceListViewModel model
    property bool animated: true
    // The control of the empty family's screen, which shows when the last child has gone.
    property Item emptyFamilyControl: null
    readonly property real listTopInset: 8
    readonly property real cardGap: 8
    readonly property real listBottomInset: 24
    readonly property int cardFadeDuration: 300
    readonly property int cardFadeStagger: 100
    readonly property real cardFadeOffset: 20
    // A background refresh's change of the list.
    readonly property int listChangeDuration: 200
    // The cards' column: the list's width, limited on wide windows, less the margins.
    readonly property real columnWidth: Theme.limitedWidth(width, Theme.wideContentMaxWidth) - 2 * Theme.standardPadding
    readonly property real columnX: (width - columnWidth) / 2
    readonly property Item addAnotherChildButton: cards.footerItem ? cards.footerItem.button : null
    // Where the focus goes when what had it leaves and no card can take it: the button below the
    // cards, else (the last child gone) the empty family's control.
    readonly property var focusFallbacks: [addAnotherChildButton, emptyFamilyControl]
    signal addChild()

    Binding { target: root.model; property: "rowsHeld"; value: hold.holding }

    // The cards hold still while the person aims at the list: the pointer over it (a card that
    // comes, goes or grows moves every card below it), or the keyboard focus on a card; the pointer
    // or the focus on the cue's bar keeps them.
    ListHold {
        id: hold
        lists: [cards]
        keepers: [cue.bar]
    }

    ListView {
        id: cards
        objectName: "dashboardList"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: cue.top
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        // Keyed by the child: a refresh updates the cards in place and keeps the keyboard focus
        // where it was.
        model: root.model.childCardRows
        spacing: root.cardGap
        // The keys move the focus from control to control, as on every screen; the arrows move
        // nothing (a view's own key navigation would scroll the list under the pointer).
        keyNavigationEnabled: false
        // The current card is the one with the keyboard focus, which the view then keeps made while
        // it scrolls out of view.
        currentIndex: -1
        highlightFollowsCurrentItem: false

        header: Item {
            width: cards.width
            implicitHeight: headerColumn.implicitHeight + root.cardGap
            ColumnLayout {
                id: headerColumn
                x: root.columnX
                width: root.columnWidth
                spacing: 0
                DashboardSummaryCard {
                    objectName: "summaryCard"
                    Layout.fillWidth: true
                    Layout.topMargin: root.listTopInset
                    model: root.model
                }
                DashboardHomeNetworkCard {
                    objectName: "homeNetworkCard"
                    Layout.fillWidth: true
                    Layout.topMargin: root.cardGap
                    onClicked: root.model.showHomeNetwork = true
                }
            }
        }

        // A focus scope: the view gives the focus to its current card, which keeps it on its own
        // control.
        delegate: FocusScope {
            id: slot
            required property var childCard
            required property int index
            readonly property string rowKey: childCard.id
            readonly property bool isCardRow: true
            // A card on its way out (a reset of the list) has no place any more: its index reads -1.
            readonly property int fadeDelay: Math.max(0, index) * root.cardFadeStagger
            width: cards.width
            implicitHeight: card.implicitHeight
            height: implicitHeight
            ChildDashboardCard {
                id: card
                objectName: "childCard_" + slot.childCard.id
                x: root.columnX
                width: root.columnWidth
                child: slot.childCard
                opacity: root.model.cardsAppeared ? 1 : 0
                transform: Translate {
                    y: root.model.cardsAppeared ? 0 : root.cardFadeOffset
                    Behavior on y { enabled: root.animated; CardFade { delay: slot.fadeDelay } }
                }
                Behavior on opacity { enabled: root.animated; CardFade { delay: slot.fadeDelay } }
                onTapped: root.model.openChildWithId(slot.childCard.id)
                onAddDeviceTapped: root.model.addDeviceForChildWithId(slot.childCard.id)
            }
        }

        footer: Item {
            readonly property Item button: addAnotherChildButton
            width: cards.width
            implicitHeight: root.cardGap + addAnotherChildButton.implicitHeight + root.listBottomInset
            DashedButton {
                id: addAnotherChildButton
                objectName: "addAnotherChildButton"
                x: root.columnX
                y: root.cardGap
                width: root.columnWidth
                text: "Add Another Child"
                symbol: "plus.circle.fill"
                onClicked: root.addChild()
            }
        }

        // When a background refresh brings, drops or reorders children, the cards and the button
        // below them move to their new places, and a new card fades in, with the list's ease-in-out.
        add: Transition {
            enabled: root.animated
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: root.listChangeDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
        }
        displaced: Transition {
            enabled: root.animated
            NumberAnimation { properties: "x,y"; duration: root.listChangeDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
        }
        move: Transition {
            enabled: root.animated
            NumberAnimation { properties: "x,y"; duration: root.listChangeDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
        }
    }

    // The cue's place: a strip of its own below the list, kept whether or not anything waits, so
    // that its coming and going moves nothing and covers nothing. Tab reaches it right after the
    // list it speaks for, from "Add Another Child": its changes come in with the focus back there
    // and the view where it was, else (the last child gone) on the empty family's control.
    WaitingCue {
        id: cue
        objectName: "waitingCueStrip"
        // The screen's own background, over anything of the list drawn past its clip.
        color: Theme.dark ? Theme.screenBackgroundDark : Theme.screenBackgroundLight
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        padding: Theme.standardPadding
        changes: root.model.waitingChanges
        returnTo: root.focusFallbacks
        onClicked: {
            viewAnchor.keep(cue.focusReturnsTo)
            root.model.showWaitingChanges()
        }
    }
    // Cards brought in leave what is in view where it stands.
    ViewAnchor {
        id: viewAnchor
        view: cards
    }

    ViewTabOrder { id: tabOrder; view: cards }
    ListKeys { view: cards; scroller: cards }

    // A card whose child went (deleted from its own screen or elsewhere, the reload that follows
    // taking it away) took the keyboard focus with it: the card of the same child, when a list made
    // afresh brings it back, else the nearest card that took its place, else the button below, else
    // (the last child gone) the empty family's control, takes it. Never nowhere.
    RowRemovalFocus {
        rows: cards
        keys: root.model.childCards.map(card => card.id)
        after: root.focusFallbacks
    }
    // The cards shown changed: they stand in their places at once, and Tab follows their order.
    Connections {
        target: root.model
        function onShownChildrenChanged() {
            cards.forceLayout()
            tabOrder.order()
        }
    }
    // The card with the keyboard focus is the view's current one, which the view keeps made while
    // it scrolls out of view.
    Connections {
        target: root.Window.window
        function onActiveFocusItemChanged() {
            const item = root.Window.activeFocusItem
            const row = item ? root.rowOf(item) : null
            if (row && item.activeFocusOnTab) cards.currentIndex = row.index
        }
    }
    function rowOf(item) {
        for (let at = item; at && at !== cards.contentItem; at = at.parent) {
            if (at.isCardRow) return at
        }
        return null
    }

    // The cards fade one after another: each waits 0.1 s per card before it.
    component CardFade: SequentialAnimation {
        property int delay: 0
        PauseAnimation { duration: delay }
        NumberAnimation {
            duration: root.cardFadeDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.easeOutCurve
        }
    }
}
