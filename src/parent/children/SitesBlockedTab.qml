import QtQuick
import QtQuick.Layouts
import Norvanta

// The Sites Blocked tab: the time-window picker and the sites whose look-ups were blocked in that
// window, each allowed by a swipe to the right (or Enter while focused).
ColumnLayout {
    id: root
    required property ChildDetailViewModel view
    property bool animated: true
    // The scroll view the tab is in: rows are made as they come into its view.
    property Flickable scroller: null
    spacing: ChildrenTheme.tabSpacingBetweenCards
    // The list that updates by itself, as it stands on screen (the screen's hold watches it).
    readonly property alias activityCard: activityCard

    ChildChipStrip {
        objectName: "blockedFilterPicker"
        Layout.fillWidth: true
        objectPrefix: "blockedFilter"
        titles: root.view.timeFilterTitles
        selectedIndex: root.view.blockedTimeFilter
        chipSpacing: Theme.chipSpacing
        chipVerticalPadding: ChildrenTheme.childDetailChipVerticalPadding
        onChosen: (index) => root.view.blockedTimeFilter = index
    }
    // What the card's rows are; while they hold, that they are those of when they stopped.
    HeldListCaption {
        objectName: "blockedSitesCaption"
        rows: root.view.blockedLogs
        what: "sites blocked"
        liveText: root.view.blockedTimeFilter === ChildDetailViewModel.RealTime
                  ? "Sites blocked in the last 60 seconds."
                  : "Sites blocked during this time period."
    }
    ActivityCard {
        id: activityCard
        Layout.fillWidth: true
        view: root.view
        scroller: root.scroller
        animated: root.animated
        symbol: "nosign"
        symbolColor: Colors.brandRed
        title: "Blocked Sites"
        hint: "Swipe right to allow"
        emptyText: "No sites blocked"
        emptySymbol: "checkmark.circle.fill"
        emptySymbolColor: Colors.brandGreen
        rows: root.view.blockedLogs
        loading: root.view.isLoadingBlockedLogs
        realTimeWindow: root.view.blockedTimeFilter === ChildDetailViewModel.RealTime
        row: BlockedSiteRow {
            objectName: "siteRow_" + model.key
            width: parent ? parent.width : 0
            domain: model.domain
            relativeTime: model.relativeTime
            isAlreadyAllowed: model.isAlreadyAllowed
            animated: root.animated
            onAllow: root.view.allowDomainFromLog(model.domain)
        }
    }
}
