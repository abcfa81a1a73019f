import QtQuick
import QtQuick.Layouts
import Norvanta

// Stands where a screen of a later part of the application will go, and says which one.
FocusScope {
    id: root
    objectName: "notBuiltView"
    // The screen that belongs here, e.g. "DeviceListView".
    property string screenName
    // What it will do, in a sentence.
    property string summary
    // Buttons of the screen it stands for that the rest of the application already needs.
    default property alias actions: actionColumn.data

    Rectangle {
        anchors.fill: parent
        color: Theme.background
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 2 * Theme.screenMargin, Theme.contentMaxWidth)
        spacing: Theme.standardPadding

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "clock"
            size: Theme.badgeSymbolSize
            color: Theme.secondaryText
        }
        Text {
            objectName: "notBuiltTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.screenName + " is not built yet"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.title3Size
            font.weight: Font.DemiBold
            color: Theme.primaryText
        }
        Text {
            objectName: "notBuiltSummary"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: root.summary
            font.family: Theme.fontFamily
            font.pixelSize: Theme.subheadlineSize
            color: Theme.secondaryText
        }
        ColumnLayout {
            id: actionColumn
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: Theme.standardPadding
            spacing: Theme.standardPadding
        }
    }

    // A button of the screen stood in for; give the first `focus: true` to focus it on opening.
    component Action: TintedButton {
        Layout.alignment: Qt.AlignHCenter
        outlined: true
        padding: Theme.standardPadding
        verticalPadding: Theme.standardPadding / 2
        fontSize: Theme.bodySize
        fontWeight: Font.Normal
    }
}
