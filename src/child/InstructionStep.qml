import QtQuick
import QtQuick.Layouts
import Norvanta

// One numbered step of the manual set-up: a blue badge (with a line down to the next step unless
// it is the last) beside the step's title and description.
RowLayout {
    id: root
    property int number
    property string title
    property string description
    property bool isLast: false
    readonly property real childDeviceStepBadgeSize: 32
    readonly property real childDeviceStepNumberSize: 14
    readonly property real stepLineWidth: 2
    readonly property real stepLineHeight: 40
    spacing: Theme.fieldSpacing
    Accessible.role: Accessible.StaticText
    Accessible.name: number + ". " + title + ". " + description

    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        spacing: 0
        GradientBox {
            Layout.preferredWidth: root.childDeviceStepBadgeSize
            Layout.preferredHeight: root.childDeviceStepBadgeSize
            cornerRadius: width / 2
            colors: ChildDeviceTheme.primaryGradient
            PlainText {
                anchors.centerIn: parent
                text: root.number
                font.family: Theme.fontFamily
                font.pixelSize: root.childDeviceStepNumberSize
                font.weight: Font.Bold
                color: Theme.labelOnAccent
            }
        }
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            visible: !root.isLast
            Layout.preferredWidth: root.stepLineWidth
            Layout.preferredHeight: root.stepLineHeight
            color: Colors.opacity(Colors.brandBlue, ChildDeviceTheme.lineOpacity)
        }
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignTop
        Layout.fillWidth: true
        Layout.bottomMargin: root.isLast ? 0 : Theme.fieldSpacing
        spacing: Theme.cardLineSpacing
        PlainText { text: root.title; font.family: Theme.fontFamily; font.pixelSize: Theme.headlineSize; font.weight: Font.DemiBold; color: Theme.primaryText }
        PlainText { Layout.fillWidth: true; text: root.description; font.family: Theme.fontFamily; font.pixelSize: Theme.subheadlineSize; color: Theme.secondaryText; wrapMode: Text.WordWrap }
    }
}
