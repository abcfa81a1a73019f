import QtQuick
import QtQuick.Layouts
import Norvanta

// Said under an activity list's rows when they are only part of the activity: some of the child's
// devices could not be asked this time, so the rows shown are not all there was. Made only then.
Loader {
    id: root
    // The list spoken for (ActivityListModel).
    property ActivityListModel rows
    active: root.rows !== null && root.rows.partial && root.rows.count > 0
    visible: active
    sourceComponent: RowLayout {
        spacing: ChildrenTheme.cardSpacing
        SymbolIcon {
            Layout.alignment: Qt.AlignTop
            name: "exclamationmark.triangle.fill"
            size: Theme.captionSize
            color: Theme.secondaryText
            Accessible.ignored: true
        }
        PlainText {
            objectName: "partialActivityText"
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: "Some activity could not be loaded"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.captionSize
            color: Theme.secondaryText
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
