import QtQuick
import QtQuick.Layouts
import Norvanta

// What an activity card shows without rows: its symbol, "Link a device to see activity" while the
// child has no device (else the card's own text), and the window it looked at; until the first
// answer is in, that it loads.
Rectangle {
    id: root
    property string symbol
    property color symbolColor
    property string text
    property bool hasDevices: true
    // The last answer failed: the list is not empty, it is unknown.
    property bool loadFailed: false
    // The last answer lacked some devices: none of what came is of this list, but what did not come
    // is unknown.
    property bool partial: false
    // Rows wait behind the list's hold: the list is not empty, only not shown yet.
    property bool waiting: false
    // No answer for the devices and the window is in yet: the list is not empty, it loads.
    property bool loading: false
    readonly property bool loads: root.loading && root.hasDevices && !root.waiting
    readonly property bool failed: (root.loadFailed || root.partial) && root.hasDevices && !root.waiting
    property bool realTimeWindow: true
    readonly property real emptyPadding: 24
    implicitHeight: (root.loads ? loadingNote.implicitHeight : column.implicitHeight) + 2 * root.emptyPadding
    radius: ChildrenTheme.blockedCardRadius
    color: Theme.cardSurface
    LoadingNote {
        id: loadingNote
        objectName: "activityLoading"
        visible: root.loads
        anchors.fill: parent
    }
    // Its words are read out as the rows are.
    ColumnLayout {
        id: column
        visible: !root.loads
        anchors.centerIn: parent
        spacing: ChildrenTheme.cardSpacing
        // A failure shows no all-clear sign.
        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: root.failed ? "exclamationmark.triangle.fill" : root.symbol
            size: Theme.largeTitleSize
            color: root.failed ? Theme.secondaryText : root.symbolColor
        }
        PlainText {
            objectName: "emptyText"
            Layout.alignment: Qt.AlignHCenter
            text: !root.hasDevices ? "Link a device to see activity"
                  : root.waiting ? "New activity waits to be shown"
                  : root.loadFailed ? "Activity could not be loaded"
                  : root.partial ? "Some activity could not be loaded" : root.text
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
        PlainText {
            objectName: "windowText"
            Layout.alignment: Qt.AlignHCenter
            text: root.realTimeWindow ? "in the last 60 seconds" : "during this time period"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionSize
            color: Theme.secondaryText
        }
    }
}
