import QtQuick
import Norvanta

// The parent branch: the sign-in screen until a session exists, then the dashboard. Signing in or
// out replaces the screen at once.
FocusScope {
    id: root
    objectName: "parentContentView"
    focus: true
    property AuthState authState
    property RoleManager roleManager
    property AppearanceManager appearanceManager
    property bool animated: true
    readonly property bool isLoggedIn: authState !== null && authState.isLoggedIn

    Loader {
        objectName: "parentScreen"
        anchors.fill: parent
        focus: true
        sourceComponent: root.isLoggedIn ? dashboard : signIn
    }

    Component {
        id: dashboard
        DeviceListView {
            authState: root.authState
            appearanceManager: root.appearanceManager
            animated: root.animated
        }
    }
    Component {
        id: signIn
        LoginView {
            authState: root.authState
            roleManager: root.roleManager
            animated: root.animated
        }
    }
}
