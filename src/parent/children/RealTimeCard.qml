import QtQuick
import QtQuick.Layouts
import Norvanta

// The Real-Time tab's card: Internet Controls (the block switch), Recent Activity (sites of the
// last 60 seconds, swipe or Enter to allow), Allowed Sites, Blocked Sites and the Screen Time
// placeholder.
Card {
    id: root
    required property ChildDetailViewModel view
    property bool animated: true
    // The scroll view the card is in: rows are made as they come into its view.
    property Flickable scroller: null
    radius: Theme.cardRadius
    padding: Theme.standardPadding
    readonly property color inset: Theme.dark ? Theme.chipFillDark : Theme.chipFillLight
    readonly property real badgeOpacity: 0.15
    readonly property real realTimeCardSpacing: 16
    readonly property real warningSpacing: 6
    // The rows of the child's own allowed and blocked lists, which hold still on their own.
    readonly property alias allowedDomainList: allowedRows
    readonly property alias blockedDomainList: blockedRows

    component Heading: PlainText {
        font.family: Theme.fontFamily
        font.pixelSize: Theme.subheadlineSize
        font.weight: Font.DemiBold
        color: Theme.primaryText
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }
    component Caption: PlainText {
        Layout.fillWidth: true
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: Theme.captionSize
        color: Theme.secondaryText
    }

    // A site removed from the keyboard hands the focus to the row that took its place (the row, not
    // its "×"), else to the list's field.
    RowRemovalFocus { id: allowedRemoval; rows: allowedRows; after: allowedAddRow.input }
    RowRemovalFocus { id: blockedRemoval; rows: blockedRows; after: blockedAddRow.input }

    ColumnLayout {
        width: parent.width
        spacing: root.realTimeCardSpacing

        PlainText {
            text: "Internet Controls"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.headlineSize
            font.weight: Font.DemiBold
            color: Theme.primaryText
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        // ---- Internet Controls ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: ChildrenTheme.cardSpacing
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: blockRow.implicitHeight + 2 * ChildrenTheme.rowPadding
                radius: ChildrenTheme.boxRadius
                color: root.view.isBlocked ? Colors.opacity(Colors.brandRed, ChildrenTheme.tintOpacity) : root.inset
                RowLayout {
                    id: blockRow
                    anchors.fill: parent
                    anchors.margins: ChildrenTheme.rowPadding
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: ChildrenTheme.smallSpacing
                        Heading { text: "Block the Internet" }
                        Caption { text: "Block all sites except allowed list" }
                    }
                    // The user's toggle sets the value; the screen's object runs the change hook
                    // for it exactly as for a value a load brings.
                    ToggleSwitch {
                        objectName: "blockInternetSwitch"
                        accessibleName: "Block the Internet"
                        accessibleRole: Accessible.CheckBox
                        Accessible.checked: checked
                        checked: root.view.isBlocked
                        tint: Colors.brandRed
                        animated: root.animated
                        onToggled: root.view.isBlocked = !root.view.isBlocked
                    }
                }
            }
            // Made only while the internet is blocked.
            Loader {
                Layout.fillWidth: true
                active: root.view.isBlocked
                visible: active
                sourceComponent: RowLayout {
                    spacing: root.warningSpacing
                    SymbolIcon {
                        Layout.alignment: Qt.AlignTop
                        name: "exclamationmark.triangle.fill"
                        size: Theme.captionSize
                        color: Colors.brandRed
                    }
                    SentenceText {
                        objectName: "blockedWarning"
                        Layout.fillWidth: true
                        text: root.view.blockedWarning
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Colors.brandRed
                    }
                }
            }
        }

        // ---- Recent Activity ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: ChildrenTheme.cardSpacing
            RowLayout {
                Layout.fillWidth: true
                spacing: root.warningSpacing
                Heading { text: "Recent Activity" }
                Spinner {
                    objectName: "recentSpinner"
                    running: root.view.isLoadingRecentLogs
                    diameter: 20 * ChildrenTheme.spinnerScale
                }
                Item { Layout.fillWidth: true }
                // Shown through its opacity: a layout that is told of a row appearing in the same
                // frame as its text may leave the text where it stood while hidden.
                PlainText {
                    objectName: "recentHint"
                    opacity: root.view.recentLogs.count > 0 ? 1 : 0
                    Accessible.ignored: opacity === 0
                    text: "Swipe right to allow"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryText
                }
            }
            HeldListCaption {
                objectName: "recentCaption"
                rows: root.view.recentLogs
                liveText: "Sites visited in the last 60 seconds will appear here."
                after: "Swipe right to add to allowed list."
            }
            ActivityStateWords {
                id: recentWords
                rows: root.view.recentLogs
                hasDevices: root.view.deviceCount > 0
                emptyText: "No recent activity"
            }
            RoundedBox {
                id: recentBox
                objectName: "recentActivityBox"
                Layout.fillWidth: true
                implicitHeight: recentWords.showsRows ? recentRows.implicitHeight : recentState.implicitHeight
                radius: ChildrenTheme.boxRadius
                color: root.inset
                outside: root.color
                RowsView {
                    id: recentRows
                    width: parent.width
                    flickable: root.scroller
                    spacing: ChildrenTheme.childDetailRowSpacing
                    model: root.view.recentLogs
                    delegate: RecentActivityRow {
                        objectName: "recentRow_" + model.key
                        width: recentRows.width
                        domain: model.domain
                        relativeTime: model.relativeTime
                        wasBlocked: model.wasBlocked
                        isAlreadyAllowed: model.isAlreadyAllowed
                        animated: root.animated
                        onAllow: root.view.allowDomainFromLog(model.domain)
                    }
                }
                // In place of rows, and made only then: that they load, or why there are none.
                Loader {
                    id: recentState
                    width: parent.width
                    active: !recentWords.showsRows
                    sourceComponent: recentWords.loads ? recentLoading : recentEmpty
                }
                Component {
                    id: recentLoading
                    LoadingNote {
                        objectName: "recentLoading"
                        padding: Theme.standardPadding
                    }
                }
                // What the box says without rows is read out as its rows are.
                Component {
                    id: recentEmpty
                    PlainText {
                        objectName: "recentEmptyText"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                        padding: Theme.standardPadding
                        horizontalAlignment: Text.AlignHCenter
                        text: recentWords.text
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        font.italic: true
                        color: Theme.secondaryText
                    }
                }
            }
            PartialActivityNote {
                objectName: "recentPartialNote"
                Layout.fillWidth: true
                rows: root.view.recentLogs
            }
        }

        // ---- Allowed Sites ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: ChildrenTheme.cardSpacing
            RowLayout {
                Layout.fillWidth: true
                SymbolIcon { name: "checkmark.shield.fill"; size: Theme.subheadlineSize; color: Colors.brandGreen }
                Heading { text: "Allowed Sites" }
                Item { Layout.fillWidth: true }
                PlainText {
                    objectName: "allowedCount"
                    text: root.view.allowedDomainRows.count
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.captionSize
                    color: Theme.secondaryText
                }
            }
            RowsView {
                id: allowedRows
                visible: count > 0
                Layout.fillWidth: true
                flickable: root.scroller
                spacing: ChildrenTheme.cardSpacing
                model: root.view.allowedDomainRows
                // Tab reaches the row; a key on it hands the focus to its "×", which alone removes.
                delegate: ActionRow {
                    id: allowedRow
                    required property string domain
                    required property string key
                    required property int index
                    readonly property string rowKey: key
                    objectName: "allowedRow_" + domain
                    width: allowedRows.width
                    implicitHeight: allowedLine.implicitHeight + 2 * ChildrenTheme.rowPadding
                    button: removeAllowed
                    accessibleName: TextIsolation.isolatedName(domain) + ", allowed site"
                    Accessible.description: "Show Remove"
                    focusRadius: ChildrenTheme.boxRadius
                    Rectangle {
                        anchors.fill: parent
                        radius: ChildrenTheme.boxRadius
                        color: Colors.opacity(Colors.brandGreen, ChildrenTheme.tintOpacity)
                    }
                    RowLayout {
                        id: allowedLine
                        anchors.fill: parent
                        anchors.margins: ChildrenTheme.rowPadding
                        SymbolIcon { name: "checkmark.circle.fill"; size: Theme.captionSize; color: Colors.brandGreen }
                        DomainText {
                            objectName: "allowedDomainText"
                            Layout.fillWidth: true
                            domain: allowedRow.domain
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.subheadlineSize
                            color: Theme.primaryText
                        }
                        RemoveSymbolButton {
                            id: removeAllowed
                            objectName: "removeAllowed_" + allowedRow.domain
                            accessibleName: "Remove " + TextIsolation.isolatedName(allowedRow.domain) + " from allowed sites"
                            onClicked: {
                                allowedRemoval.removing(allowedRow.index)
                                root.view.removeAllowedDomain(allowedRow.domain)
                            }
                        }
                    }
                }
            }
            Caption {
                visible: root.view.allowedDomainRows.count === 0
                font.italic: true
                text: "No sites allowed yet. Default sites (Norvanta, Microsoft, Apple, Google) are always allowed."
            }
            DomainAddRow {
                id: allowedAddRow
                Layout.fillWidth: true
                fieldName: "realTimeAllowedField"
                buttonName: "realTimeAllowedAddButton"
                placeholder: "Add allowed site (e.g., example.com)"
                tint: Colors.brandGreen
                text: root.view.newDomain
                onEdited: (value) => root.view.newDomain = value
                onAddRequested: root.view.addAllowedDomain()
            }
        }

        // ---- Blocked Sites ----
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: blockedColumn.implicitHeight + 2 * Theme.standardPadding
            radius: ChildrenTheme.blockedCardRadius
            color: Theme.cardSurface
            ColumnLayout {
                id: blockedColumn
                x: Theme.standardPadding
                y: Theme.standardPadding
                width: parent.width - 2 * Theme.standardPadding
                spacing: ChildrenTheme.cardSpacing
                RowLayout {
                    Layout.fillWidth: true
                    SymbolIcon { name: "nosign"; size: Theme.subheadlineSize; color: Colors.brandRed }
                    Heading { text: "Blocked Sites" }
                    Item { Layout.fillWidth: true }
                    PlainText {
                        objectName: "blockedCount"
                        text: root.view.blockedDomainRows.count
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.Medium
                        color: Theme.secondaryText
                    }
                }
                Caption { text: "Sites in this list will always be blocked" }
                DomainAddRow {
                    id: blockedAddRow
                    Layout.fillWidth: true
                    fieldName: "blockedField"
                    buttonName: "blockedAddButton"
                    placeholder: "Add blocked site (e.g., example.com)"
                    tint: Colors.brandRed
                    text: root.view.newBlockedDomain
                    onEdited: (value) => root.view.newBlockedDomain = value
                    onAddRequested: root.view.addBlockedDomain()
                }
                RowsView {
                    id: blockedRows
                    visible: count > 0
                    Layout.fillWidth: true
                    flickable: root.scroller
                    spacing: ChildrenTheme.smallSpacing
                    model: root.view.blockedDomainRows
                    // Each row padded above and below, inside the list's own spacing. Tab reaches
                    // the row; a key on it hands the focus to its "×", which alone removes.
                    delegate: ActionRow {
                        id: blockedRow
                        required property string domain
                        required property string key
                        required property int index
                        readonly property string rowKey: key
                        objectName: "blockedRow_" + domain
                        width: blockedRows.width
                        implicitHeight: blockedLine.implicitHeight
                        height: implicitHeight + 2 * ChildrenTheme.smallSpacing
                        button: removeBlocked
                        accessibleName: TextIsolation.isolatedName(domain) + ", blocked site"
                        Accessible.description: "Show Remove"
                        focusRadius: ChildrenTheme.boxRadius
                        RowLayout {
                            id: blockedLine
                            anchors.fill: parent
                            SymbolIcon { name: "nosign"; size: Theme.captionSize; color: Colors.brandRed }
                            DomainText {
                                objectName: "blockedDomainText"
                                Layout.fillWidth: true
                                domain: blockedRow.domain
                                font.family: Theme.fontFamily
                                font.pixelSize: Theme.bodySize
                                color: Theme.primaryText
                            }
                            RemoveSymbolButton {
                                id: removeBlocked
                                objectName: "removeBlocked_" + blockedRow.domain
                                accessibleName: "Remove " + TextIsolation.isolatedName(blockedRow.domain) + " from blocked sites"
                                onClicked: {
                                    blockedRemoval.removing(blockedRow.index)
                                    root.view.removeBlockedDomain(blockedRow.domain)
                                }
                            }
                        }
                    }
                }
                Caption {
                    visible: root.view.blockedDomainRows.count === 0
                    font.italic: true
                    text: "No blocked sites yet"
                }
            }
        }

        // ---- Screen Time Limits (placeholder; nothing acts) ----
        ColumnLayout {
            Layout.fillWidth: true
            spacing: ChildrenTheme.cardSpacing
            RowLayout {
                Layout.fillWidth: true
                SymbolIcon { name: "clock.fill"; size: Theme.subheadlineSize; color: Colors.brandBlue }
                Heading { text: "Screen Time Limits" }
                Item { Layout.fillWidth: true }
                Rectangle {
                    implicitWidth: soon.implicitWidth + 2 * ChildrenTheme.childDetailBadgeHorizontalPadding
                    implicitHeight: soon.implicitHeight + 2 * ChildrenTheme.childDetailBadgeVerticalPadding
                    radius: ChildrenTheme.boxRadius
                    color: Colors.opacity(Colors.brandGold, root.badgeOpacity)
                    PlainText {
                        id: soon
                        anchors.centerIn: parent
                        text: "Coming Soon"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Colors.brandGold
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                opacity: ChildrenTheme.childDetailPlaceholderOpacity
                implicitHeight: sample.implicitHeight + 2 * ChildrenTheme.rowPadding
                radius: ChildrenTheme.boxRadius
                color: root.inset
                RowLayout {
                    id: sample
                    anchors.fill: parent
                    anchors.margins: ChildrenTheme.rowPadding
                    spacing: Theme.standardPadding
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: ChildrenTheme.smallSpacing
                        // Its width grows: a column whose texts keep their own widths cannot,
                        // which left the switch short of the row's end.
                        PlainText { Layout.fillWidth: true; text: "Block Internet"; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; font.weight: Font.Medium; color: Theme.primaryText }
                        PlainText { text: "9:00 PM - 7:00 AM"; font.family: Theme.fontFamily; font.pixelSize: Theme.captionSize; color: Theme.secondaryText }
                    }
                    ToggleSwitch { enabled: false; checked: false; accessibleName: "Block Internet 9:00 PM - 7:00 AM" }
                }
            }
            Caption { text: "Schedule internet access times" }
        }
    }
}
