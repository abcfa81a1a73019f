import QtQuick
import Norvanta

// What an activity list says in place of rows, and with which symbol: the one place where the
// list's state (ActivityListModel.state) becomes words. The Real-Time box and the Sites cards both
// read it. Without a device on screen there is no activity to see, whatever the list says.
QtObject {
    id: root
    // The list spoken for (ActivityListModel).
    property ActivityListModel rows
    property bool hasDevices: true
    // The list's own words and symbol for a window without activity.
    property string emptyText
    property string emptySymbol
    property color emptySymbolColor

    readonly property int state: root.rows === null ? ActivityListModel.Rows : root.rows.state
    readonly property bool showsRows: root.state === ActivityListModel.Rows
    readonly property bool loads: root.hasDevices && root.state === ActivityListModel.Loading
    // A failure shows no all-clear sign.
    readonly property bool failed: root.hasDevices
        && (root.state === ActivityListModel.LoadFailed || root.state === ActivityListModel.PartlyLoaded)
    readonly property var words: ({
        [ActivityListModel.Waiting]: "New activity waits to be shown",
        [ActivityListModel.Loading]: "Loading...",
        [ActivityListModel.LoadFailed]: "Activity could not be loaded",
        [ActivityListModel.PartlyLoaded]: "Some activity could not be loaded",
        [ActivityListModel.Empty]: root.emptyText
    })
    readonly property string text: root.showsRows ? "" : !root.hasDevices ? "Link a device to see activity" : root.words[root.state]
    readonly property string symbol: root.failed ? "exclamationmark.triangle.fill" : root.emptySymbol
    readonly property color symbolColor: root.failed ? Theme.secondaryText : root.emptySymbolColor
}
