// The dashboard's 30-second refresh on a desktop, driven by what Qt reports: the application's
// state (inactive whenever another program's window has the focus) and the visibility of the
// dashboard's window. A window without the focus is still on screen and keeps refreshing; a
// minimised or hidden one stops, and takes the timer up again at once when it comes back.

#include "DashboardTestSupport.h"
#include "parent/dashboard/DeviceListViewModel.h"

#include <QGuiApplication>
#include <QWindow>

#include <chrono>
#include <functional>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

const std::string emptyFamily = R"({"children":[],"unassigned_devices":[]})";

class DashboardScenePhaseTest : public ParentScreenTest {
protected:
    DashboardScenePhaseTest() {
        service.on("GET", childrenPath, json(200, emptyFamily));
        window.resize(390, 800);
        window.show();
        deliverWindowEvents();
        reportState(Qt::ApplicationActive);
        view.setAuthState(&authState);
    }
    ~DashboardScenePhaseTest() override {
        view.disappear();
        reportState(Qt::ApplicationActive);
    }

    // What the window system has sent meanwhile (a minimised window's new state, an exposure).
    static void deliverWindowEvents() { QCoreApplication::processEvents(); }
    // The application's state as Qt announces it: inactive when another program's window takes
    // the focus, active when one of ours has it again.
    static void reportState(Qt::ApplicationState state) {
        emit static_cast<QGuiApplication*>(QCoreApplication::instance())->applicationStateChanged(state);
    }
    void showAndLoad() {
        view.appear();
        ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    }
    // Moves virtual time on and waits until every refresh sent meanwhile has been answered.
    void advanceAndSettle(std::chrono::duration<double> interval) {
        loop.advance(interval);
        ASSERT_TRUE(runUntil([&] { return !view.isBackgroundRefreshing(); }));
    }

    QWindow window;
    app::AuthState authState;
    DeviceListViewModel view;
};

TEST_F(DashboardScenePhaseTest, AWindowWithoutTheFocusKeepsRefreshingEveryThirtySeconds) {
    showAndLoad();
    ASSERT_EQ(service.requestCount(), 1u);
    reportState(Qt::ApplicationInactive);
    EXPECT_TRUE(view.hasRefreshTimer()) << "the other program's window took the focus; ours is still in view";
    for (int tick = 1; tick <= 4; ++tick) {
        advanceAndSettle(30s);
        EXPECT_EQ(service.requestCount(), 1u + tick) << "one load, then a refresh every 30 seconds";
    }
    reportState(Qt::ApplicationActive);
    EXPECT_TRUE(view.hasRefreshTimer());
    advanceAndSettle(30s);
    EXPECT_EQ(service.requestCount(), 6u) << "the focus coming back neither fetches nor restarts the period";
}

TEST_F(DashboardScenePhaseTest, AWindowOffScreenStopsAndTakesTheTimerUpAtOnceWhenBack) {
    struct Case {
        const char* name;
        Qt::ApplicationState stateOffScreen;
        std::function<void(QWindow&)> leave;
        std::function<void(QWindow&)> back;
    };
    const Case cases[] = {
        {"minimised, then restored", Qt::ApplicationInactive, [](QWindow& w) { w.showMinimized(); },
         [](QWindow& w) { w.showNormal(); }},
        {"hidden, then shown", Qt::ApplicationInactive, [](QWindow& w) { w.hide(); }, [](QWindow& w) { w.show(); }},
        {"minimised while it keeps the focus", Qt::ApplicationActive, [](QWindow& w) { w.showMinimized(); },
         [](QWindow& w) { w.showNormal(); }},
        {"the system hides the application", Qt::ApplicationHidden, [](QWindow&) {}, [](QWindow&) {}},
    };
    showAndLoad();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = service.requestCount();
        c.leave(window);
        deliverWindowEvents();
        reportState(c.stateOffScreen);
        EXPECT_FALSE(view.hasRefreshTimer());
        EXPECT_EQ(view.scenePhase(), DeviceListViewModel::ScenePhase::Background);
        advanceAndSettle(5min);
        EXPECT_EQ(service.requestCount(), before) << "nobody sees the dashboard";

        c.back(window);
        deliverWindowEvents();
        reportState(Qt::ApplicationActive);
        EXPECT_TRUE(view.hasRefreshTimer()) << "back on screen, the timer runs again at once";
        loop.runPending();
        EXPECT_EQ(service.requestCount(), before) << "coming back does not fetch";
        advanceAndSettle(30s);
        EXPECT_EQ(service.requestCount(), before + 1);
    }
}

}  // namespace
}  // namespace norvanta::parent::test
