import QtQuick
import Norvanta

// The platform's medium spinner: hidden while stopped, turning in `color` while animating.
Spinner {
    property bool isAnimating: false
    color: Theme.secondaryText
    diameter: Theme.spinnerSize
    running: isAnimating
}
