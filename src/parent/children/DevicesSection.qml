import QtQuick
import QtQuick.Layouts
import Norvanta

// The Devices card of the Real-Time tab: "Link Device" and one swipe row per device, keyed by the
// device's id so that an open row stays open across the 15-second refresh.
Card {
    id: root
    required property ChildDetailViewModel view
    property bool animated: true
    // Not read: a child has a few devices, all of whose rows are made (they are laid out before
    // the screen's first frame, which a view over them would wait for).
    property Flickable scroller: null
    radius: Theme.cardRadius
    padding: Theme.standardPadding

    // Whether the keyboard focus is on `item` or on a control inside it.
    function holdsFocus(item) {
        for (let at = Window.activeFocusItem; at; at = at.parent) {
            if (at === item) return true
        }
        return false
    }

    ColumnLayout {
        width: parent.width
        spacing: ChildrenTheme.cardSpacing
        RowLayout {
            Layout.fillWidth: true
            PlainText {
                text: "Devices"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.headlineSize
                font.weight: Font.DemiBold
                color: Theme.primaryText
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            LinkButton {
                id: linkDeviceButton
                objectName: "linkDeviceButton"
                symbol: "plus"
                text: "Link Device"
                fontSize: Theme.subheadlineSize
                fontWeight: Font.Normal
                onClicked: root.view.showLinkDeviceSheet()
            }
        }
        PlainText {
            objectName: "noDevicesText"
            // By the rows shown: a row held still stays until the hold ends, and this text with it.
            visible: deviceRows.count === 0
            Layout.topMargin: Theme.standardPadding
            Layout.bottomMargin: Theme.standardPadding
            text: "No devices linked yet"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
        // A positioner, not a layout: a layout shown and losing a row before its first layout pass
        // may keep the deleted row and lay it out on the next frame.
        Column {
            id: deviceColumn
            visible: deviceRows.count > 0
            Layout.fillWidth: true
            spacing: ChildrenTheme.cardSpacing
            Repeater {
                id: deviceRows
                model: root.view.devices
                SwipeableDeviceRow {
                    id: deviceRow
                    readonly property string rowKey: model.key
                    objectName: "deviceRow_" + model.key
                    width: deviceColumn.width
                    deviceId: model.id
                    name: model.name
                    presenceText: model.presenceText
                    iconName: model.iconName
                    isOnline: model.isOnline
                    animated: root.animated
                    // A click on the row's cross takes no focus: the row holds it while the
                    // question is asked, as it does for its strip, so that the focus (and the
                    // view with it) comes back to this row, not to where it was before the click.
                    onUnlink: {
                        if (!root.holdsFocus(deviceRow)) deviceRow.forceActiveFocus(Qt.OtherFocusReason)
                        root.view.requestUnlink(deviceId)
                    }
                }
            }
        }
    }
    // An unlinked device leaves with the answer, its row holding the focus that the question gave
    // back: the next row takes it, else "Link Device".
    RowRemovalFocus { rows: deviceRows; after: linkDeviceButton }
    ListKeys { view: deviceRows }
}
