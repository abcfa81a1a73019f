#pragma once

#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "app/ChildAppState.h"
#include "app/RoleManager.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The application delegate: restarts the child device's background work each time the
// application becomes active on an enrolled child device. It sees the state objects only through
// weak references that the root screen hands it when first shown.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QObject* parent = nullptr);

    bool didFinishLaunching() { return true; }
    // The child device's background start sequence; stops at the first condition that fails.
    void applicationDidBecomeActive();

    void setChildAppState(ChildAppState* state) { childAppState_ = state; }
    void setRoleManager(RoleManager* manager) { roleManager_ = manager; }
    ChildAppState* childAppState() const { return childAppState_; }
    RoleManager* roleManager() const { return roleManager_; }

private:
    QPointer<ChildAppState> childAppState_;
    QPointer<RoleManager> roleManager_;
};

// The application: owns the four state objects for the life of the process (made in the order
// RoleManager, AuthState, ChildAppState, AppearanceManager, each loading what it stored), hands
// them to the root screen, and runs the session's token age check each time the application
// becomes active. The root window makes one (`NorvantaApp { id: app }`) and calls
// rootViewShown() when its root screen is first shown.
class NorvantaApp : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(norvanta::app::RoleManager* roleManager READ roleManager CONSTANT)
    Q_PROPERTY(norvanta::app::AuthState* authState READ authState CONSTANT)
    Q_PROPERTY(norvanta::app::ChildAppState* childAppState READ childAppState CONSTANT)
    Q_PROPERTY(norvanta::app::AppearanceManager* appearanceManager READ appearanceManager CONSTANT)

public:
    explicit NorvantaApp(QObject* parent = nullptr);
    ~NorvantaApp() override;

    RoleManager* roleManager();
    AuthState* authState();
    ChildAppState* childAppState();
    AppearanceManager* appearanceManager();
    AppDelegate& appDelegate() { return appDelegate_; }

    // Nav and tab bars take their colours and fonts from the theme; there is nothing to set up
    // at run time beyond it.
    static void configureAppearance() {}

    // The files of the screens the window shows first for the stored role and session, so that
    // they can be compiled while the window is made. Only a hint: a screen missing from it is
    // compiled when it is first made, as every later screen is.
    QStringList firstScreenFiles();
    // The fonts the first screen's first frame draws its words and symbols in, so that they can be
    // loaded while its files compile. Only a hint, as above: the dashboard's, the screen a
    // returning parent sees on every start; empty for the other first screens.
    QList<QFont> firstScreenFonts();

    // The root screen's first showing: the delegate gets its weak references.
    Q_INVOKABLE void rootViewShown();
    // The scene (here: the application) became active, inactive or went to the background.
    void sceneBecameActive();

private:
    void onApplicationStateChanged(Qt::ApplicationState state);

    AppDelegate appDelegate_;
    RoleManager* roleManager_ = nullptr;
    AuthState* authState_ = nullptr;
    ChildAppState* childAppState_ = nullptr;
    AppearanceManager* appearanceManager_ = nullptr;
    bool rootShown_ = false;
};

}  // namespace norvanta::app
