pragma Singleton
import QtQuick

// Measures that several of the dashboard's screens and sheets share; what every screen
// shares is in Theme, and what one screen alone uses is in that screen.
QtObject {
    readonly property real counterLineSpacing: 4
    readonly property real dashboardRowSpacing: 16
    readonly property real manualBadgeSymbolSize: 50
}
