import QtQuick
import QtQuick.Layouts
import Norvanta

// Stands where a screen of a later part of the application will go, and says which one.
Item {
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

    component Action: Item {
        id: action
        property string text
        signal clicked()
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: label.implicitWidth + 2 * Theme.standardPadding
        implicitHeight: label.implicitHeight + Theme.standardPadding
        Rectangle {
            anchors.fill: parent
            radius: Theme.buttonRadius
            color: "transparent"
            border.width: Theme.outlineWidth
            border.color: Colors.brandBlue
        }
        Text {
            id: label
            anchors.centerIn: parent
            text: action.text
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodySize
            color: Colors.brandBlue
        }
        MouseArea {
            anchors.fill: parent
            onClicked: action.clicked()
        }
    }
}
