import QtQuick
import Norvanta

// The root screen: the role choice while no role is set, the parent branch on a parent device and
// the child branch on a child device. A change of role cross-fades to the new branch, which takes
// the keyboard focus.
FocusScope {
    id: root
    objectName: "contentView"
    property RoleManager roleManager
    property AuthState authState
    property ChildAppState childAppState
    property AppearanceManager appearanceManager
    // Motion of the route changes and of the screens' entrances (off for tests).
    property bool animated: true
    readonly property int role: roleManager ? roleManager.currentRole : RoleManager.Unset
    readonly property int routeDuration: 300  // ease-in-out

    Route {
        objectName: "roleSelectionRoute"
        shown: root.role === RoleManager.Unset
        screen: "RoleSelectionView.qml"
        screenProperties: ({
            roleManager: Qt.binding(() => root.roleManager),
            animated: Qt.binding(() => root.animated)
        })
    }
    Route {
        objectName: "parentRoute"
        shown: root.role === RoleManager.Parent
        screen: "ParentContentView.qml"
        screenProperties: ({
            authState: Qt.binding(() => root.authState),
            roleManager: Qt.binding(() => root.roleManager),
            appearanceManager: Qt.binding(() => root.appearanceManager),
            animated: Qt.binding(() => root.animated)
        })
    }
    Route {
        objectName: "childRoute"
        shown: root.role === RoleManager.Child
        screen: "ChildContentView.qml"
        screenProperties: ({ childAppState: Qt.binding(() => root.childAppState) })
    }

    // One branch: made while shown or fading out. It names its screen by file, not by type, so
    // that the start compiles only the branch on screen and each other one when it is first shown.
    component Route: Loader {
        property bool shown: false
        property string screen
        // Bindings to the root's state, kept by every making of the screen.
        property var screenProperties: ({})
        // Bindings rather than anchors, so that the screen is made at its final size (see Main.qml).
        width: parent.width
        height: parent.height
        focus: shown
        opacity: shown ? 1 : 0
        visible: opacity > 0
        active: shown || opacity > 0
        Component.onCompleted: setSource(screen, screenProperties)
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation { duration: root.routeDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
        }
    }
}
