import QtQuick
import QtQuick.Layouts
import Norvanta

// What an activity card shows without rows: its symbol, "Link a device to see activity" while the
// child has no device (else the card's own text), and the window it looked at.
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
    readonly property bool failed: (root.loadFailed || root.partial) && root.hasDevices && !root.waiting
    property bool realTimeWindow: true
    readonly property real emptyPadding: 24
    implicitHeight: column.implicitHeight + 2 * root.emptyPadding
    radius: ChildrenTheme.blockedCardRadius
    color: Theme.cardSurface
    ColumnLayout {
        id: column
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
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
        PlainText {
            objectName: "windowText"
            Layout.alignment: Qt.AlignHCenter
            text: root.realTimeWindow ? "in the last 60 seconds" : "during this time period"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionSize
            color: Theme.secondaryText
        }
    }
}
