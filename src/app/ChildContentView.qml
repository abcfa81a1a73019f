import QtQuick
import Norvanta

// The child branch: the enrolment screen until the device is enrolled, then the child's home
// screen. A completed enrolment or a reset replaces the screen at once.
Item {
    id: root
    objectName: "childContentView"
    property ChildAppState childAppState
    readonly property bool isEnrolled: childAppState !== null && childAppState.isEnrolled

    Loader {
        objectName: "childScreen"
        anchors.fill: parent
        focus: true
        sourceComponent: root.isEnrolled ? home : enrollment
    }

    Component {
        id: home
        ChildHomeView { childAppState: root.childAppState }
    }
    Component {
        id: enrollment
        ChildEnrollmentView { childAppState: root.childAppState }
    }
}
