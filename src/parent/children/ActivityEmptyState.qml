import QtQuick
import QtQuick.Layouts
import Norvanta

// What an activity card of a Sites tab shows without rows, in the words of ActivityStateWords: that
// it loads, or its symbol and words over the window it looked at. Only what it shows is made.
Rectangle {
    id: root
    // The list spoken for (ActivityListModel).
    property ActivityListModel rows
    property bool hasDevices: true
    // The list's own words and symbol for a window without activity.
    property string symbol
    property color symbolColor
    property string text
    property bool realTimeWindow: true
    readonly property real emptyPadding: 24
    implicitHeight: content.implicitHeight + 2 * root.emptyPadding
    radius: ChildrenTheme.blockedCardRadius
    color: Theme.cardSurface

    ActivityStateWords {
        id: words
        rows: root.rows
        hasDevices: root.hasDevices
        emptyText: root.text
        emptySymbol: root.symbol
        emptySymbolColor: root.symbolColor
    }
    Loader {
        id: content
        anchors.fill: parent
        anchors.margins: root.emptyPadding
        sourceComponent: words.loads ? loading : saying
    }
    Component {
        id: loading
        LoadingNote { objectName: "activityLoading" }
    }
    // Its words are read out as the rows are.
    Component {
        id: saying
        ColumnLayout {
            spacing: ChildrenTheme.cardSpacing
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                name: words.symbol
                size: Theme.largeTitleSize
                color: words.symbolColor
            }
            PlainText {
                objectName: "emptyText"
                Layout.alignment: Qt.AlignHCenter
                text: words.text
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
}
