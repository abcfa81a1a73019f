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

    // The screen is named by file, not by type, so that only the one shown is compiled.
    Loader {
        id: screen
        objectName: "parentScreen"
        anchors.fill: parent
        focus: true
    }

    function showScreen() {
        const file = isLoggedIn ? "DeviceListView.qml" : "LoginView.qml"
        if (screen.source.toString().endsWith("/" + file))
            return
        if (isLoggedIn) {
            screen.setSource(file, {
                authState: Qt.binding(() => root.authState),
                appearanceManager: Qt.binding(() => root.appearanceManager),
                animated: Qt.binding(() => root.animated)
            })
        } else {
            screen.setSource(file, {
                authState: Qt.binding(() => root.authState),
                roleManager: Qt.binding(() => root.roleManager),
                animated: Qt.binding(() => root.animated)
            })
        }
    }
    onIsLoggedInChanged: showScreen()
    Component.onCompleted: showScreen()
}
