import QtQuick
import Norvanta

// The platform's large spinner in its default grey. `text` is accepted and not shown.
Spinner {
    property bool isAnimating: false
    property string text
    readonly property real largeSpinnerSize: 37
    color: Colors.neutralGray
    diameter: largeSpinnerSize
    running: isAnimating
}
