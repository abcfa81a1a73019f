pragma Singleton
import QtQuick

// Measures that the role choice and the region choice share; what every screen shares is
// in Theme, and what one screen alone uses is in that screen.
QtObject {
    readonly property real onboardingEndSpace: 40
    readonly property real cardRowSpacing: 16
}
