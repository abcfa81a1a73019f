import QtQuick
import QtQuick.Layouts
import Norvanta

// The Sites Allowed tab: the time-window picker, the sites visited in that window (a swipe to the
// right blocks one), and the child's own allowed list (a swipe to the left removes an entry) with
// its add field.
ColumnLayout {
    id: root
    required property ChildDetailViewModel view
    property bool animated: true
    // The scroll view the tab is in: rows are made as they come into its view.
    property Flickable scroller: null
    spacing: ChildrenTheme.tabSpacingBetweenCards
    // The list that updates by itself, as it stands on screen (the screen's hold watches it).
    readonly property alias activityCard: activityCard
    readonly property color inset: Theme.dark ? Theme.chipFillDark : Theme.chipFillLight
    // The rows of the child's own allowed list, which hold still on their own.
    readonly property alias allowedDomainList: allowedRows

    ChildChipStrip {
        objectName: "allowedFilterPicker"
        Layout.fillWidth: true
        objectPrefix: "allowedFilter"
        titles: root.view.timeFilterTitles
        selectedIndex: root.view.allowedTimeFilter
        chipSpacing: Theme.chipSpacing
        chipVerticalPadding: ChildrenTheme.childDetailChipVerticalPadding
        onChosen: (index) => root.view.allowedTimeFilter = index
    }
    // What the card's rows are; while they hold, that they are those of when they stopped.
    HeldListCaption {
        objectName: "sitesVisitedCaption"
        rows: root.view.allowedLogs
        what: "sites visited"
        liveText: root.view.allowedTimeFilter === ChildDetailViewModel.RealTime
                  ? "Sites visited in the last 60 seconds."
                  : "Sites visited during this time period."
    }
    ActivityCard {
        id: activityCard
        Layout.fillWidth: true
        view: root.view
        scroller: root.scroller
        animated: root.animated
        symbol: "checkmark.shield.fill"
        symbolColor: Colors.brandGreen
        title: "Sites Visited"
        hint: "Swipe right to block"
        emptyText: "No sites visited"
        emptySymbol: "globe"
        emptySymbolColor: Theme.secondaryText
        rows: root.view.allowedLogs
        loading: root.view.isLoadingAllowedLogs
        realTimeWindow: root.view.allowedTimeFilter === ChildDetailViewModel.RealTime
        row: AllowedSiteRow {
            objectName: "siteRow_" + model.key
            width: parent ? parent.width : 0
            domain: model.domain
            relativeTime: model.relativeTime
            animated: root.animated
            onBlock: root.view.blockDomainFromLog(model.domain)
        }
    }
    Card {
        id: allowedCard
        Layout.fillWidth: true
        radius: Theme.cardRadius
        padding: Theme.standardPadding
        ColumnLayout {
            width: parent.width
            spacing: ChildrenTheme.cardSpacing
            RowLayout {
                Layout.fillWidth: true
                SymbolIcon { name: "list.star"; size: Theme.headlineSize; color: Colors.brandGold }
                PlainText {
                    text: "Sites You've Allowed"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.headlineSize
                    font.weight: Font.DemiBold
                    color: Theme.primaryText
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Item { Layout.fillWidth: true }
                Rectangle {
                    implicitWidth: countText.implicitWidth + 2 * ChildrenTheme.childDetailBadgeHorizontalPadding
                    implicitHeight: countText.implicitHeight + 2 * ChildrenTheme.childDetailBadgeVerticalPadding
                    radius: ChildrenTheme.boxRadius
                    color: root.inset
                    PlainText {
                        id: countText
                        objectName: "permanentAllowedCount"
                        anchors.centerIn: parent
                        text: root.view.allowedDomainRows.count
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.secondaryText
                    }
                }
            }
            PlainText {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: "These sites are always allowed. Swipe left to remove."
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
            RoundedBox {
                objectName: "permanentAllowedBox"
                visible: root.view.allowedDomainRows.count > 0
                Layout.fillWidth: true
                implicitHeight: allowedRows.implicitHeight
                radius: ChildrenTheme.blockedCardRadius
                color: root.inset
                outside: allowedCard.color
                RowRemovalFocus { id: allowedRemoval; rows: allowedRows; after: allowedAddRow.input }
                RowsView {
                    id: allowedRows
                    width: parent.width
                    flickable: root.scroller
                    spacing: ChildrenTheme.childDetailRowSpacing
                    model: root.view.allowedDomainRows
                    delegate: PermanentAllowedSiteRow {
                        readonly property string rowKey: model.key
                        objectName: "permanentRow_" + model.key
                        width: allowedRows.width
                        domain: model.domain
                        animated: root.animated
                        onRemove: {
                            allowedRemoval.removing(index)
                            root.view.removeAllowedDomain(model.domain)
                        }
                    }
                }
            }
            ColumnLayout {
                visible: root.view.allowedDomainRows.count === 0
                Layout.fillWidth: true
                Layout.margins: Theme.standardPadding
                spacing: ChildrenTheme.cardSpacing
                PlainText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "No sites manually allowed yet"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.subheadlineSize
                    color: Theme.secondaryText
                }
                PlainText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: "Default sites (Norvanta, Microsoft, Apple, Google) are always allowed."
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryText
                }
            }
            DomainAddRow {
                id: allowedAddRow
                Layout.fillWidth: true
                fieldName: "sitesAllowedField"
                buttonName: "sitesAllowedAddButton"
                placeholder: "Add allowed site (e.g., example.com)"
                tint: Colors.brandGreen
                text: root.view.newDomain
                onEdited: (value) => root.view.newDomain = value
                onAddRequested: root.view.addAllowedDomain()
            }
        }
    }
}
