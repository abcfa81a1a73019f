import QtQuick
import QtQuick.Layouts
import Norvanta

// A child on the dashboard: avatar, name, device and online counts (the child's area opens the
// child's detail), the "Add Device" tile, and the first three devices with their presence.
Card {
    id: root
    // A card map of DeviceListViewModel.childCards.
    property var child: ({})
    signal tapped()
    signal addDeviceTapped()
    readonly property var devices: child.devices || []
    readonly property real faintTintOpacity: 0.05
    readonly property real tileTintOpacity: 0.15
    readonly property real headerMinHeight: 100
    readonly property real addTileWidth: 100
    readonly property real addCircleSize: 44
    readonly property real dashboardChipHorizontalPadding: 6
    readonly property real dashboardChipVerticalPadding: 3
    readonly property real dashboardChipRadius: 8
    readonly property real dashboardDeviceRowSpacing: 4
    readonly property real deviceRowVerticalPadding: 8
    readonly property real dashboardDeviceSymbolWidth: 20
    readonly property real presenceDotSize: 6

    padding: 0
    // Worked out at once, in one step, whenever the child changes, rather than read from the column,
    // whose layout follows only at the next frame, part by part: the list of cards places the cards
    // below by this height as soon as a refresh changes the devices, and a card that fades in or
    // moves aside meanwhile would keep a place worked out from a height before or half-way.
    property real devicesHeight: 0
    implicitHeight: Math.max(headerMinHeight, headerRow.implicitHeight) + devicesHeight
    onChildChanged: showDevices()
    Component.onCompleted: showDevices()
    function showDevices() {
        deviceRowList.model = root.child.devices || []
        deviceRowList.forceLayout()
        fitDevices()
    }
    function fitDevices() {
        const shown = (root.child.devices || []).length
        const overflow = (root.child.overflowText || "") !== ""
        devicesHeight = shown > 0 ? Theme.hairline + 2 * deviceRowVerticalPadding + deviceRowList.contentHeight
                                    + (overflow ? dashboardDeviceRowSpacing + overflowLine.implicitHeight : 0)
                                  : 0
    }

    ColumnLayout {
        id: column
        width: root.width
        spacing: 0

        RowLayout {
            id: headerRow
            Layout.fillWidth: true
            Layout.minimumHeight: root.headerMinHeight
            spacing: 0

            Pressable {
                objectName: "childArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.minimumHeight: root.headerMinHeight
                implicitHeight: header.implicitHeight + 2 * Theme.standardPadding
                accessibleName: TextIsolation.isolatedName(root.child.name || "") + ", " + (root.child.devicesText || "0 devices")
                // Inside the area, which reaches the card's edges, rounded as the card's corners.
                focusGap: -Theme.focusRingGap
                focusRadius: root.radius
                onClicked: root.tapped()

                RowLayout {
                    id: header
                    anchors.fill: parent
                    anchors.margins: Theme.standardPadding
                    spacing: DashboardTheme.dashboardRowSpacing

                    ChildAvatarView { childName: root.child.name || "" }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: Theme.cardLineSpacing
                        NameText {
                            objectName: "childName"
                            Layout.fillWidth: true
                            name: root.child.name || ""
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.headlineSize
                            font.weight: Font.DemiBold
                            color: Theme.primaryText
                        }
                        RowLayout {
                            spacing: Theme.chipSpacing
                            Rectangle {
                                objectName: "deviceCountChip"
                                implicitWidth: countRow.implicitWidth + 2 * root.dashboardChipHorizontalPadding
                                implicitHeight: countRow.implicitHeight + 2 * root.dashboardChipVerticalPadding
                                radius: root.dashboardChipRadius
                                color: (Theme.dark ? Theme.chipFillDark : Theme.chipFillLight)
                                RowLayout {
                                    id: countRow
                                    anchors.centerIn: parent
                                    spacing: DashboardTheme.counterLineSpacing
                                    SymbolIcon { name: "iphone"; size: Theme.caption2Size; color: Theme.secondaryText }
                                    PlainText {
                                        text: String(root.child.deviceCount || 0)
                                        font.family: Theme.fontFamily
                                        font.pixelSize: Theme.captionSize
                                        color: Theme.secondaryText
                                    }
                                }
                            }
                            RowLayout {
                                objectName: "onlineChip"
                                visible: root.child.showsOnlineChip || false
                                spacing: DashboardTheme.counterLineSpacing
                                readonly property bool anyOnline: (root.child.onlineCount || 0) > 0
                                Rectangle {
                                    implicitWidth: root.presenceDotSize
                                    implicitHeight: root.presenceDotSize
                                    radius: width / 2
                                    color: parent.anyOnline ? Colors.brandGreen : Colors.neutralGray
                                }
                                PlainText {
                                    text: root.child.onlineText || ""
                                    font.family: Theme.fontFamily
                                    font.pixelSize: Theme.captionSize
                                    color: parent.anyOnline ? Colors.brandGreen : Theme.secondaryText
                                }
                            }
                        }
                    }
                    SymbolIcon { name: "chevron.right"; size: Theme.captionSize; color: Theme.secondaryText }
                }
            }

            Pressable {
                objectName: "addDeviceTile"
                Layout.preferredWidth: root.addTileWidth
                Layout.fillHeight: true
                accessibleName: "Add Device for " + TextIsolation.isolatedName(root.child.name || "")
                // Inside the tile, which reaches the card's edge, rounded as the card's corner.
                focusGap: -Theme.focusRingGap
                focusRadius: root.radius
                onClicked: root.addDeviceTapped()
                // The tile's tint takes the card's rounded corners where it reaches them (the
                // trailing top, and the trailing bottom when no device section follows): a tint
                // rounded like the card, its other corners left past the clip.
                Item {
                    anchors.fill: parent
                    clip: true
                    Rectangle {
                        objectName: "addDeviceTint"
                        x: -root.radius
                        width: parent.width + root.radius
                        height: parent.height + (root.devices.length > 0 ? root.radius : 0)
                        radius: root.radius
                        color: Colors.opacity(Colors.brandBlue, root.faintTintOpacity)
                    }
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: Theme.labelSpacing
                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: root.addCircleSize
                        implicitHeight: root.addCircleSize
                        radius: width / 2
                        color: Colors.opacity(Colors.brandBlue, root.tileTintOpacity)
                        SymbolIcon { anchors.centerIn: parent; name: "plus"; size: Theme.title2Size; color: Colors.brandBlue }
                    }
                    PlainText {
                        Layout.alignment: Qt.AlignHCenter
                        text: "Add Device"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        font.weight: Font.DemiBold
                        color: Colors.brandBlue
                    }
                }
            }
        }

        // ---- Devices ----
        Rectangle {
            visible: root.devices.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.standardPadding
            Layout.rightMargin: Theme.standardPadding
            Layout.preferredHeight: Theme.hairline
            color: Colors.opacity(Colors.neutralGray, Theme.dividerOpacity)
        }
        ColumnLayout {
            objectName: "deviceRows"
            visible: root.devices.length > 0
            Layout.fillWidth: true
            Layout.leftMargin: Theme.standardPadding
            Layout.rightMargin: Theme.standardPadding
            Layout.topMargin: root.deviceRowVerticalPadding
            Layout.bottomMargin: root.deviceRowVerticalPadding
            spacing: root.dashboardDeviceRowSpacing
            // A view over the devices shown (three at most), made with the card.
            ListView {
                id: deviceRowList
                objectName: "deviceRowList"
                Layout.fillWidth: true
                implicitHeight: contentHeight
                onContentHeightChanged: root.fitDevices()
                interactive: false
                keyNavigationEnabled: false
                currentIndex: -1
                spacing: root.dashboardDeviceRowSpacing
                // Set with the card's height (showDevices).
                delegate: RowLayout {
                    required property var modelData
                    width: ListView.view.width
                    spacing: Theme.labelSpacing
                    SymbolIcon {
                        Layout.preferredWidth: root.dashboardDeviceSymbolWidth
                        name: modelData.iconName
                        size: Theme.captionSize
                        color: modelData.isOnline ? Colors.brandBlue : Colors.neutralGray
                    }
                    NameText {
                        objectName: "deviceLabel"
                        Layout.fillWidth: true
                        name: modelData.label
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.captionSize
                        color: Theme.primaryText
                    }
                    OnlineStatusIndicator { isOnline: modelData.isOnline; size: root.presenceDotSize }
                }
            }
            PlainText {
                id: overflowLine
                objectName: "overflowLine"
                visible: (root.child.overflowText || "") !== ""
                Layout.alignment: Qt.AlignHCenter
                text: root.child.overflowText || ""
                font.family: Theme.fontFamily
                font.pixelSize: Theme.caption2Size
                color: Theme.secondaryText
            }
        }
    }
}
