#include "app/AppEntry.h"

#include "app/ChildBackgroundService.h"

#include <QGuiApplication>

#include <atomic>

namespace norvanta::app {

namespace {
std::atomic<ChildBackgroundService*> installedBackgroundService{nullptr};
}

ChildBackgroundService* childBackgroundService() { return installedBackgroundService.load(std::memory_order_acquire); }

void installChildBackgroundService(ChildBackgroundService* service) {
    installedBackgroundService.store(service, std::memory_order_release);
}

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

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
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, &NorvantaApp::onApplicationStateChanged);
    }
}

NorvantaApp::~NorvantaApp() = default;

RoleManager* NorvantaApp::roleManager() {
    if (roleManager_ == nullptr) {
        roleManager_ = new RoleManager(this);
    }
    return roleManager_;
}

AuthState* NorvantaApp::authState() {
    if (authState_ == nullptr) {
        authState_ = new AuthState(this);
    }
    return authState_;
}

ChildAppState* NorvantaApp::childAppState() {
    if (childAppState_ == nullptr) {
        childAppState_ = new ChildAppState(this);
    }
    return childAppState_;
}

AppearanceManager* NorvantaApp::appearanceManager() {
    if (appearanceManager_ == nullptr) {
        appearanceManager_ = new AppearanceManager(this);
    }
    return appearanceManager_;
}

void NorvantaApp::rootViewShown() {
    if (rootShown_) {
        return;
    }
    rootShown_ = true;
    appDelegate_.setChildAppState(childAppState());
    appDelegate_.setRoleManager(roleManager());
}

void NorvantaApp::sceneBecameActive() {
    authState()->refreshTokenIfNeeded();
    appDelegate_.applicationDidBecomeActive();
}

void NorvantaApp::onApplicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        sceneBecameActive();
    }
}

}  // namespace norvanta::app
