import QtQuick
import QtQuick.Layouts
import Norvanta

// The dashboard's list of a family with children: the summary, the home network card, one card per
// child and "Add Another Child", scrolling under the bar. Its taps set the dashboard's state on
// `model`; the cards fade in one after another as `model.cardsAppeared` turns true.
Flickable {
    id: scroller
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

    objectName: "dashboardList"
    contentWidth: width
    contentHeight: listContent.implicitHeight
    boundsBehavior: Flickable.DragOverBounds
    clip: true

    Binding { target: scroller.model; property: "rowsHeld"; value: hold.holding }

    // The cards hold still while the person aims at the list, from the moment the pointer comes over
    // it (a card that comes, goes or grows moves every card below it), and while the keyboard focus
    // is on a card. Over the list's frame, not its content, so that it covers the whole way down.
    ListHold {
        id: hold
        parent: scroller
        anchors.fill: parent
        focusArea: listContent
        waitingBar: changesBar
    }
    // Its changes come in with the focus on the first card, else on "Add Another Child", else (the
    // last child gone) on the empty family's control.
    WaitingChangesBar {
        id: changesBar
        parent: scroller
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        changes: scroller.model.waitingChanges
        rows: [childCards, scroller.emptyFamilyControl]
        onClicked: scroller.model.showWaitingChanges()
    }

    AdaptiveContent {
        id: listContent
        width: scroller.width
        maxWidth: Theme.wideContentMaxWidth
        implicitHeight: listColumn.implicitHeight
        ColumnLayout {
            id: listColumn
            x: Theme.standardPadding
            width: listContent.contentWidth - 2 * Theme.standardPadding
            spacing: 0

            DashboardSummaryCard {
                objectName: "summaryCard"
                Layout.fillWidth: true
                Layout.topMargin: scroller.listTopInset
                model: scroller.model
            }
            DashboardHomeNetworkCard {
                objectName: "homeNetworkCard"
                Layout.fillWidth: true
                Layout.topMargin: scroller.cardGap
                onClicked: scroller.model.showHomeNetwork = true
            }
            // Keyed by the child: a refresh updates the cards in place and keeps the keyboard
            // focus where it was. A positioner, so that when a background refresh brings, drops or
            // reorders children the cards and the button below them move to their new places, and
            // a new card fades in, with the list's ease-in-out.
            Column {
                id: childCards
                objectName: "childCards"
                Layout.fillWidth: true
                topPadding: scroller.cardGap
                spacing: scroller.cardGap
                bottomPadding: scroller.listBottomInset
                Repeater {
                    id: childCardRepeater
                    model: scroller.model.childCardRows
                    // Fades in as a new row; the card inside fades with `cardsAppeared`.
                    Item {
                        id: slot
                        required property var childCard
                        required property int index
                        readonly property string rowKey: childCard.id
                        // A card on its way out (a reset of the list) has no place any more: its
                        // index reads -1.
                        readonly property int fadeDelay: Math.max(0, index) * scroller.cardFadeStagger
                        width: childCards.width
                        implicitHeight: card.implicitHeight
                        ChildDashboardCard {
                            id: card
                            objectName: "childCard_" + slot.childCard.id
                            width: slot.width
                            child: slot.childCard
                            opacity: scroller.model.cardsAppeared ? 1 : 0
                            transform: Translate {
                                y: scroller.model.cardsAppeared ? 0 : scroller.cardFadeOffset
                                Behavior on y { enabled: scroller.animated; CardFade { delay: slot.fadeDelay } }
                            }
                            Behavior on opacity { enabled: scroller.animated; CardFade { delay: slot.fadeDelay } }
                            onTapped: scroller.model.openChildWithId(slot.childCard.id)
                            onAddDeviceTapped: scroller.model.addDeviceForChildWithId(slot.childCard.id)
                        }
                    }
                }
                DashedButton {
                    id: addAnotherChildButton
                    objectName: "addAnotherChildButton"
                    width: childCards.width
                    text: "Add Another Child"
                    symbol: "plus.circle.fill"
                    onClicked: scroller.model.showAddChild = true
                }
                add: Transition {
                    enabled: scroller.animated
                    NumberAnimation { property: "opacity"; from: 0; to: 1; duration: scroller.listChangeDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
                }
                move: Transition {
                    enabled: scroller.animated
                    NumberAnimation { properties: "x,y"; duration: scroller.listChangeDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
                }
            }
        }
    }

    // A child deleted from its own screen leaves the list with the reload that follows, its card
    // holding the focus that its closing screen gave back: the next card takes it. The last child
    // takes the list away with it, and the empty family's control takes it.
    RowRemovalFocus { rows: childCardRepeater; after: [addAnotherChildButton, scroller.emptyFamilyControl] }

    // The cards fade one after another: each waits 0.1 s per card before it.
    component CardFade: SequentialAnimation {
        property int delay: 0
        PauseAnimation { duration: delay }
        NumberAnimation {
            duration: scroller.cardFadeDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.easeOutCurve
        }
    }
}
