/*
 * Builds the application's root: the four shared state objects, the files and fonts of the first
 * screen for the stored role, and the reaction to the app becoming active. NorvantaApp makes the
 * role manager, auth state, child state and appearance manager once each, owned by itself. It
 * hands the child state and role manager to its AppDelegate only when the root view is first
 * shown. Each time the application becomes active, the auth state's refreshTokenIfNeeded runs. On
 * an enrolled child device, the delegate then runs the background service's start sequence.
 */
#include "app/NorvantaApp.h"

#include "app/ChildBackgroundService.h"
#include "app/ui/Symbols.h"
#include "app/ui/Theme.h"

#include <QGuiApplication>

#include <cmath>

namespace norvanta::app {

namespace {
// The pixel size is truncated to int, so 17.6 becomes 17; the family list holds just the one
// family.
QFont fontOf(const QString& family, qreal pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setFamilies({family});
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(weight);
    return font;
}

// The state object held in `slot`, made on first use and owned by `owner`.
template <typename State>
State* madeOnce(State*& slot, QObject* owner) {
    // The first call creates the object with `owner` as its Qt parent; later calls return that
    // same object.
    if (slot == nullptr) slot = new State(owner);
    return slot;
}
}  // namespace

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

// Does nothing while either pointer is unset, on any role but Child, before enrolment, or while no
// background service exists. Otherwise it runs startServices, which stops the timers first, so
// repeated activation keeps one timer of each kind.
void AppDelegate::applicationDidBecomeActive() {
    RoleManager* roles = roleManager_;
    if (roles == nullptr || roles->currentRole() != RoleManager::DeviceRole::Child) {
        return;
    }
    ChildAppState* child = childAppState_;
    if (child == nullptr || !child->isEnrolled()) {
        return;
    }
    if (ChildBackgroundService* service = childBackgroundService()) {
        service->startServices(*child);
    }
}

NorvantaApp::NorvantaApp(QObject* parent) : QObject(parent) {
    configureAppearance();
    (void)appDelegate_.didFinishLaunching();
    // Made in this order: the session's refresh and the child's state may read what the role
    // manager loaded, and the appearance is applied last, once the screens' state exists.
    roleManager();
    authState();
    childAppState();
    appearanceManager();
    // Only a QGuiApplication reports state changes; under any other application object,
    // sceneBecameActive is not triggered from here.
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, &NorvantaApp::onApplicationStateChanged);
    }
}

NorvantaApp::~NorvantaApp() = default;

RoleManager* NorvantaApp::roleManager() { return madeOnce(roleManager_, this); }

AuthState* NorvantaApp::authState() { return madeOnce(authState_, this); }

ChildAppState* NorvantaApp::childAppState() { return madeOnce(childAppState_, this); }

AppearanceManager* NorvantaApp::appearanceManager() { return madeOnce(appearanceManager_, this); }

// The hand-over runs once however often the root view shows. Until then the delegate has no state,
// so an activation does nothing on a child device.
void NorvantaApp::rootViewShown() {
    if (rootShown_) {
        return;
    }
    rootShown_ = true;
    appDelegate_.setChildAppState(childAppState());
    appDelegate_.setRoleManager(roleManager());
}

// Returns the root file followed by the screen it opens on. For instance, a logged-in parent gets
// ParentContentView.qml, then DeviceListView.qml, and an unset role gets only
// RoleSelectionView.qml. The empty list is reached only for a value outside the enumerators.
QStringList NorvantaApp::firstScreenFiles() {
    switch (roleManager()->currentRole()) {
    case RoleManager::DeviceRole::Unset:
        return {QStringLiteral("RoleSelectionView.qml")};
    case RoleManager::DeviceRole::Parent:
        return {QStringLiteral("ParentContentView.qml"),
                authState()->isLoggedIn() ? QStringLiteral("DeviceListView.qml") : QStringLiteral("LoginView.qml")};
    case RoleManager::DeviceRole::Child:
        return {QStringLiteral("ChildContentView.qml"), childAppState()->isEnrolled()
                                                            ? QStringLiteral("ChildHomeView.qml")
                                                            : QStringLiteral("ChildEnrollmentView.qml")};
    }
    return {};
}

QList<QFont> NorvantaApp::firstScreenFonts() {
    // Only a logged-in parent opens on the dashboard, so every other case has no fonts to prepare.
    if (roleManager()->currentRole() != RoleManager::DeviceRole::Parent || !authState()->isLoggedIn()) return {};
    // The dashboard while it loads: the bar (the account's initials and chevron, the title, the
    // refresh and add symbols) and "Loading...". Symbols are drawn at their ink scale.
    const Theme theme;
    const QString symbols = Symbols::fontFamily();
    // Scaled by the ink scale and floored; with a size of 17 and a scale of 0.9, 15.3 becomes 15.
    const auto symbolSize = [&](qreal size) { return std::floor(size * theme.symbolInkScale); };
    return {fontOf(theme.fontFamily, theme.accountInitialsSize, QFont::DemiBold),
            fontOf(symbols, symbolSize(theme.captionSize)),
            fontOf(theme.fontFamily, theme.navigationTitleSize, QFont::DemiBold),
            fontOf(symbols, symbolSize(theme.bodySize)),
            fontOf(symbols, symbolSize(theme.bodySize), QFont::Bold),
            fontOf(theme.fontFamily, theme.subheadlineSize)};
}

// Runs on every activation whatever the role: the token refresh first, then the delegate's
// child-only start.
void NorvantaApp::sceneBecameActive() {
    authState()->refreshTokenIfNeeded();
    appDelegate_.applicationDidBecomeActive();
}

// Only the active state matters here; inactive, hidden and suspended states are ignored.
void NorvantaApp::onApplicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        sceneBecameActive();
    }
}

}  // namespace norvanta::app
