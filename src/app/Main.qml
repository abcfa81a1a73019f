import QtQuick
import Norvanta

// The application's one window: the root screen with the application's four state objects, in the
// appearance the user chose. Made without an application object (as the preview tool does), it
// shows the role choice and leaves the appearance to whoever set the theme.
Window {
    id: window
    property NorvantaApp app: null
    // The window's first size: a phone's, in points.
    readonly property real phoneWidth: 390
    readonly property real phoneHeight: 844

    width: window.phoneWidth
    height: window.phoneHeight
    visible: true
    // Names the device's role once it has one, so that a parent's and a child's device open side
    // by side on one desktop are told apart.
    title: !window.app || window.app.roleManager.currentRole === RoleManager.Unset ? "Norvanta"
        : window.app.roleManager.currentRole === RoleManager.Parent ? "Norvanta — parent" : "Norvanta — child"
    color: Theme.background

    // The screens draw their dark colours while the appearance manager says so.
    Binding {
        target: Theme
        property: "dark"
        value: window.app ? window.app.appearanceManager.isDark : false
        when: window.app !== null
    }

    // Sized by bindings, not anchors: anchors apply only once the content is complete, and the
    // first screen would lay its texts out at no width first and again at the window's.
    ContentView {
        id: content
        width: window.width
        height: window.height
        focus: true
        roleManager: window.app ? window.app.roleManager : null
        authState: window.app ? window.app.authState : null
        childAppState: window.app ? window.app.childAppState : null
        appearanceManager: window.app ? window.app.appearanceManager : null
    }

    // The root screen's first showing hands the application delegate its references.
    Component.onCompleted: if (app) app.rootViewShown()
}
