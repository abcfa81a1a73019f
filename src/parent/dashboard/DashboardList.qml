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

    objectName: "dashboardList"
    contentWidth: width
    contentHeight: listContent.implicitHeight
    boundsBehavior: Flickable.DragOverBounds
    clip: true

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
                Layout.topMargin: Theme.listTopInset
                model: scroller.model
            }
            DashboardHomeNetworkCard {
                objectName: "homeNetworkCard"
                Layout.fillWidth: true
                Layout.topMargin: Theme.cardGap
                onClicked: scroller.model.showHomeNetwork = true
            }
            // Keyed by the child: a refresh updates the cards in place and keeps the keyboard
            // focus where it was.
            Repeater {
                model: scroller.model.childCardRows
                ChildDashboardCard {
                    id: card
                    required property var childCard
                    required property int index
                    objectName: "childCard_" + childCard.id
                    Layout.fillWidth: true
                    Layout.topMargin: Theme.cardGap
                    child: childCard
                    opacity: scroller.model.cardsAppeared ? 1 : 0
                    transform: Translate {
                        y: scroller.model.cardsAppeared ? 0 : Theme.cardFadeOffset
                        Behavior on y { enabled: scroller.animated; CardFade { delay: card.index * Theme.cardFadeStagger } }
                    }
                    Behavior on opacity { enabled: scroller.animated; CardFade { delay: card.index * Theme.cardFadeStagger } }
                    onTapped: scroller.model.openChild(index)
                    onAddDeviceTapped: scroller.model.addDevice(index)
                }
            }
            DashedButton {
                objectName: "addAnotherChildButton"
                Layout.fillWidth: true
                Layout.topMargin: Theme.cardGap
                Layout.bottomMargin: Theme.listBottomInset
                text: "Add Another Child"
                symbol: "plus.circle.fill"
                onClicked: scroller.model.showAddChild = true
            }
        }
    }

    // The cards fade one after another: each waits 0.1 s per card before it.
    component CardFade: SequentialAnimation {
        property int delay: 0
        PauseAnimation { duration: delay }
        NumberAnimation {
            duration: Theme.cardFadeDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: Theme.easeOutCurve
        }
    }
}
