import QtQuick
import QtQuick.Layouts
import Norvanta

// The dashboard's summary: children, devices and devices online, the refresh button (a spinner
// while a background refresh runs), and the auto-refresh footer with the time of the last fetch.
Card {
    id: root
    property DeviceListViewModel model
    readonly property real summarySpacing: 8
    readonly property real counterSpacing: 24
    // The least room between the counters, which take less of it when their numbers are wide
    // (a hundred devices, all online), so that the refresh button stays in the card; numbers that
    // do not fit even then are drawn smaller.
    readonly property real minimumCounterSpacing: 8
    readonly property int counterGaps: 6
    readonly property real minimumCounterSize: 16
    readonly property real counterRoom: Math.max(0, (counters.width - refreshButtonSize - 2 * Theme.hairline
                                                     - counterGaps * minimumCounterSpacing) / 3)
    readonly property real countersWidth: Math.min(childCounter.implicitWidth, counterRoom)
        + Math.min(deviceCounter.implicitWidth, counterRoom) + Math.min(onlineCounter.implicitWidth, counterRoom)
    readonly property real counterSize: 36
    readonly property real counterDividerHeight: 40
    readonly property real refreshButtonSize: 44
    readonly property real footerDotSize: 6
    readonly property real footerSpacing: 4

    ColumnLayout {
        width: parent.width
        spacing: root.summarySpacing

        RowLayout {
            id: counters
            Layout.fillWidth: true
            spacing: Math.max(root.minimumCounterSpacing, Math.min(root.counterSpacing,
                (width - root.countersWidth - root.refreshButtonSize - 2 * Theme.hairline) / root.counterGaps))
            Counter { id: childCounter; objectName: "childCounter"; number: root.model.childCount; label: root.model.childLabel; tint: Colors.brandBlue }
            CounterDivider {}
            Counter { id: deviceCounter; objectName: "deviceCounter"; number: root.model.deviceCount; label: root.model.deviceLabel; tint: Colors.brandGreen }
            CounterDivider {}
            Counter { id: onlineCounter; objectName: "onlineCounter"; number: root.model.onlineCount; label: "Online"; tint: Colors.brandTeal }
            Item { Layout.fillWidth: true }
            Pressable {
                objectName: "summaryRefreshButton"
                implicitWidth: root.refreshButtonSize
                implicitHeight: root.refreshButtonSize
                accessibleName: "Refresh"
                focusRadius: Theme.buttonRadius
                // While the timer's refresh runs (the spinner shows) a press asks for nothing more.
                // The button stays enabled all the same: a disabled item loses the keyboard focus,
                // and a person resting on it would find the next Tab back at the top of the screen.
                onClicked: if (!root.model.isBackgroundRefreshing) root.model.loadChildren()
                Rectangle {
                    anchors.fill: parent
                    radius: Theme.buttonRadius
                    color: Colors.opacity(Colors.brandBlue, Theme.tintFillOpacity)
                }
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "arrow.clockwise"
                    size: Theme.title2Size
                    color: Colors.brandBlue
                    opacity: root.model.isBackgroundRefreshing ? 0 : 1
                }
                ActivityIndicator {
                    anchors.centerIn: parent
                    visible: root.model.isBackgroundRefreshing
                    isAnimating: visible
                    color: Colors.brandBlue
                }
            }
        }

        RowLayout {
            objectName: "refreshFooter"
            spacing: root.footerSpacing
            Rectangle {
                implicitWidth: root.footerDotSize
                implicitHeight: root.footerDotSize
                radius: width / 2
                color: Colors.brandGreen
            }
            FooterText { text: "Auto-refresh every 30s" }
            FooterText { text: "•" }
            FooterText { objectName: "refreshText"; text: root.model.refreshText }
        }
    }

    component Counter: ColumnLayout {
        property int number: 0
        property string label
        property color tint
        spacing: DashboardTheme.counterLineSpacing
        Layout.maximumWidth: root.counterRoom
        Accessible.role: Accessible.StaticText
        Accessible.name: number + " " + label
        PlainText {
            Layout.maximumWidth: root.counterRoom
            text: String(parent.number)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: root.minimumCounterSize
            font.family: Theme.roundedFontFamily
            font.pixelSize: root.counterSize
            font.weight: Font.Bold
            color: parent.tint
        }
        PlainText {
            Layout.maximumWidth: root.counterRoom
            text: parent.label
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionSize
            color: Theme.secondaryText
        }
    }
    component CounterDivider: Rectangle {
        implicitWidth: Theme.hairline
        implicitHeight: root.counterDividerHeight
        color: Colors.opacity(Colors.neutralGray, Theme.dividerOpacity)
    }
    component FooterText: PlainText {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.caption2Size
        color: Theme.secondaryText
    }
}
