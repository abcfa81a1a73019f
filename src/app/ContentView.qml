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

    Route {
        objectName: "roleSelectionRoute"
        shown: root.role === RoleManager.Unset
        sourceComponent: Component {
            RoleSelectionView {
                roleManager: root.roleManager
                animated: root.animated
            }
        }
    }
    Route {
        objectName: "parentRoute"
        shown: root.role === RoleManager.Parent
        sourceComponent: Component {
            ParentContentView {
                authState: root.authState
                roleManager: root.roleManager
                appearanceManager: root.appearanceManager
                animated: root.animated
            }
        }
    }
    Route {
        objectName: "childRoute"
        shown: root.role === RoleManager.Child
        sourceComponent: Component {
            ChildContentView { childAppState: root.childAppState }
        }
    }

    // One branch: made while shown or fading out.
    component Route: Loader {
        property bool shown: false
        anchors.fill: parent
        focus: shown
        opacity: shown ? 1 : 0
        visible: opacity > 0
        active: shown || opacity > 0
        Behavior on opacity {
            enabled: root.animated
            NumberAnimation { duration: Theme.routeDuration; easing.type: Easing.BezierSpline; easing.bezierCurve: Theme.easeInOutCurve }
        }
    }
}
