pragma Singleton
import QtQuick

// Measures that several screens of a child (its detail, its activity and policy tabs,
// its forms and sheets) share; what every screen shares is in Theme, and what one
// screen alone uses is in that screen.
QtObject {
    readonly property real tintOpacity: 0.1
    readonly property real childDetailPlaceholderOpacity: 0.5
    readonly property real spinnerScale: 0.7
    readonly property real nameLineSpacing: 2
    readonly property real childDetailChipVerticalPadding: 6
    readonly property real tabSpacingBetweenCards: 16
    readonly property real cardSpacing: 8
    readonly property real blockedCardRadius: 12
    readonly property real boxRadius: 8
    readonly property real childDetailRowSpacing: 2
    readonly property real rowPadding: 8
    readonly property real smallSpacing: 4
    readonly property real bottomSpace: 24
    readonly property real childDetailBadgeHorizontalPadding: 8
    readonly property real childDetailBadgeVerticalPadding: 4
    readonly property real rowSymbolSize: 14
    readonly property real stripLabelInset: 16
    readonly property real linkSymbolWidth: 24
    readonly property real sectionHeaderSpacing: 8
}
