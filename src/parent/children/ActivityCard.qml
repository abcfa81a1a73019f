import QtQuick
import QtQuick.Layouts
import Norvanta

// A card of DNS activity on a Sites tab: title row with its spinner and hint, then one swipe row
// per site (kept by site across refreshes), made by `row` with the list's roles, or the empty state.
Card {
    id: root
    required property ChildDetailViewModel view
    property bool animated: true
    property Component row
    property string symbol
    property color symbolColor
    property string title
    property string hint
    property string emptyText
    property string emptySymbol
    property color emptySymbolColor
    property ActivityListModel rows
    property bool loading: false
    property bool realTimeWindow: true
    // The scroll view the rows are in: rows are made as they come into its view.
    property Flickable scroller: null
    readonly property alias rowsView: rowsView
    radius: Theme.cardRadius
    padding: Theme.standardPadding

    ColumnLayout {
        width: parent.width
        spacing: ChildrenTheme.cardSpacing
        RowLayout {
            Layout.fillWidth: true
            SymbolIcon { name: root.symbol; size: Theme.headlineSize; color: root.symbolColor }
            PlainText {
                text: root.title
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Spinner { running: root.loading; diameter: 20 * ChildrenTheme.spinnerScale }
            Item { Layout.fillWidth: true }
            PlainText {
                objectName: "activityHint"
                opacity: root.rows.count > 0 ? 1 : 0
                Accessible.ignored: opacity === 0
                text: root.hint
                font.family: Theme.fontFamily
                font.pixelSize: Theme.captionSize
                color: Theme.secondaryText
            }
        }
        RoundedBox {
            objectName: "activityRowsBox"
            visible: root.rows.count > 0
            Layout.fillWidth: true
            implicitHeight: rowsView.implicitHeight
            radius: ChildrenTheme.blockedCardRadius
            color: Theme.cardSurface
            outside: root.color
            RowsView {
                id: rowsView
                width: parent.width
                flickable: root.scroller
                spacing: ChildrenTheme.childDetailRowSpacing
                model: root.rows
                delegate: root.row
            }
        }
        PartialActivityNote {
            objectName: "partialActivityNote"
            Layout.fillWidth: true
            rows: root.rows
        }
        // Made only while the list has no rows to show.
        Loader {
            Layout.fillWidth: true
            active: root.rows.state !== ActivityListModel.Rows
            visible: active
            sourceComponent: ActivityEmptyState {
                objectName: "activityEmptyState"
                rows: root.rows
                hasDevices: root.view.deviceCount > 0
                symbol: root.emptySymbol
                symbolColor: root.emptySymbolColor
                text: root.emptyText
                realTimeWindow: root.realTimeWindow
            }
        }
    }
}
