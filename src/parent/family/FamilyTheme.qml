pragma Singleton
import QtQuick

// Measures that several of the family screens share; what every screen shares is in
// Theme, and what one screen alone uses is in that screen.
QtObject {
    readonly property real lineSpacing: 2
    readonly property real headerLineSpacing: 4
    readonly property real familyRowRadius: 12
    readonly property string monospacedFamily: "monospace"
}
