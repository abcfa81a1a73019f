import QtQuick
import Norvanta

// The child branch: the enrolment screen until the device is enrolled, then the child's home
// screen. A completed enrolment or a reset replaces the screen at once.
Item {
    id: root
    objectName: "childContentView"
    property ChildAppState childAppState
    readonly property bool isEnrolled: childAppState !== null && childAppState.isEnrolled

    // The screen is named by file, not by type, so that only the one shown is compiled.
    Loader {
        id: screen
        objectName: "childScreen"
        anchors.fill: parent
        focus: true
    }

    function showScreen() {
        const file = isEnrolled ? "ChildHomeView.qml" : "ChildEnrollmentView.qml"
        if (!screen.source.toString().endsWith("/" + file))
            screen.setSource(file, { childAppState: Qt.binding(() => root.childAppState) })
    }
    onIsEnrolledChanged: showScreen()
    Component.onCompleted: showScreen()
}
