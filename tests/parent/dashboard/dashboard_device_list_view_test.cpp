// The dashboard through its C++ object: loading, the summary's counts and labels, the 30-second
// auto-refresh with its guards and scene-phase rules, and the timer that a load answered after
// the dashboard was left must not restart.

#include "DashboardTestSupport.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "parent/dashboard/ScannerViewModel.h"
#include "platform/qt/CameraNotificationCenter.h"

#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <chrono>
#include <optional>
#include <string>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;
using Content = DeviceListViewModel::Content;
using Phase = DeviceListViewModel::ScenePhase;

// A device as the service writes it; `online` absent leaves "is_online" out.
std::string device(const std::string& id, bool active, std::optional<bool> online, const std::string& name = "Tablet",
                   const std::string& friendly = "") {
    // is_online is written only when online holds a value, so std::nullopt exercises the is_active
    // fallback. friendly_name is left out when empty.
    nlohmann::json d{{"id", id},
                     {"parent_id", "p-1"},
                     {"device_name", name},
                     {"device_type", "ios"},
                     {"doh_endpoint", "https://doh.example/" + id},
                     {"is_active", active},
                     {"created_at", "2026-01-01T00:00:00Z"},
                     {"updated_at", "2026-01-01T00:00:00Z"}};
    if (online) d["is_online"] = *online;
    if (!friendly.empty()) d["friendly_name"] = friendly;
    return d.dump();
}

// devicesJson is spliced into the array as it is; an empty string gives a child with no devices.
std::string child(const std::string& id, const std::string& name, const std::string& devicesJson) {
    return R"({"id":")" + id + R"(","family_id":"f-1","name":")" + name +
           R"(","is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","devices":[)" +
           devicesJson + "]}";
}

std::string childrenBody(const std::string& childrenJson) {
    return R"({"children":[)" + childrenJson + R"(],"unassigned_devices":[]})";
}

// Mia has d-1 (active, no is_online) and d-2 (active, is_online false); Leo has d-3 (inactive,
// is_online true). That makes 2 children, 3 devices and 2 online.
const std::string twoChildren =
    childrenBody(child("c-1", "Mia", device("d-1", true, std::nullopt) + "," + device("d-2", true, false)) + "," +
                 child("c-2", "Leo", device("d-3", false, true)));

class DeviceListViewTest : public ParentScreenTest {
protected:
    // The scene phase is set to Active before any test shows the view. The tests below show that a
    // non-active phase keeps the refresh timer from starting.
    DeviceListViewTest() {
        view.setAuthState(&authState);
        view.setAppearanceManager(&appearance);
        view.setScenePhase(Phase::Active);
    }
    // Leaving the dashboard at teardown stops its timers, as
    // ALoadAnsweredAfterTheDashboardWasLeftStartsNoTimer shows disappear does.
    ~DeviceListViewTest() override { view.disappear(); }

    // Shows the dashboard and waits for its first load to be answered.
    void showAndLoad() {
        view.appear();
        // An ASSERT inside a void helper returns only from the helper, so a timeout here marks the
        // test failed without stopping the test body.
        ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    }
    // Moves virtual time on and waits until every request sent meanwhile has been answered.
    void advanceAndSettle(std::chrono::duration<double> interval) {
        loop.advance(interval);
        // Both flags are needed: a tick sends a background refresh when a list is shown and a
        // foreground load when it is not.
        ASSERT_TRUE(runUntil([&] { return !view.isBackgroundRefreshing() && !view.isLoading(); }));
    }

    app::AuthState authState;
    app::AppearanceManager appearance;
    DeviceListViewModel view;
};

TEST_F(DeviceListViewTest, FirstLoadShowsSpinnerThenTheFamilyWithItsCounts) {
    service.on("GET", childrenPath, json(200, twoChildren));
    // Before appear is called, the content already reports Loading, so the first frame shows the
    // spinner.
    EXPECT_EQ(view.content(), Content::Loading);
    showAndLoad();
    EXPECT_EQ(view.content(), Content::List);
    EXPECT_TRUE(view.cardsAppeared());
    EXPECT_EQ(view.childCount(), 2);
    EXPECT_EQ(view.childLabel(), "Children");
    EXPECT_EQ(view.deviceCount(), 3);
    EXPECT_EQ(view.deviceLabel(), "Devices");
    // d-1: is_online absent, active -> online; d-2: is_online false although active -> offline;
    // d-3: is_online true although inactive -> online.
    EXPECT_EQ(view.onlineCount(), 2);
    EXPECT_EQ(view.childCards().at(1).toMap().value("name").toString(), "Leo");
    EXPECT_EQ(service.requests().at(0).header("authorization").value_or(""), "Bearer session-token");
}

TEST_F(DeviceListViewTest, LabelsAreSingularForExactlyOne) {
    struct Case {
        const char* name;
        std::string body;
        const char* childLabel;
        const char* deviceLabel;
        int devices;
    };
    // The singular label is used only for a count of exactly one; zero devices still reads
    // "Devices".
    const Case cases[] = {
        {"one child, one device", childrenBody(child("c-1", "Mia", device("d-1", true, std::nullopt))), "Child",
         "Device", 1},
        {"one child, no device", childrenBody(child("c-1", "Mia", "")), "Child", "Devices", 0},
        {"two children, two devices", twoChildren, "Children", "Devices", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the script means each case's load gets only its own body.
        service.clearScript();
        service.on("GET", childrenPath, json(200, c.body));
        view.loadChildren();
        // This waits on cardsAppeared rather than isLoading because, once a list is on screen, a
        // reload keeps isLoading false and only fades the cards until the answer arrives.
        ASSERT_TRUE(runUntil([&] { return view.cardsAppeared(); }));
        EXPECT_EQ(view.childLabel(), c.childLabel);
        EXPECT_EQ(view.deviceLabel(), c.deviceLabel);
        EXPECT_EQ(view.deviceCount(), c.devices);
    }
}

// A failure is no family without children: the screen says the family could not be loaded.
TEST_F(DeviceListViewTest, AFailedFirstLoadSaysSoAndTheTimerFetchesAgain) {
    // Answers for one path are consumed in order: the first load gets the 500, and the timer's
    // tick gets the 200.
    service.on("GET", childrenPath, json(500, R"({"error":"down"})"));
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    EXPECT_EQ(view.content(), Content::LoadFailed);
    EXPECT_EQ(view.loadFailure(), "down");
    EXPECT_TRUE(view.hasRefreshTimer()) << "the timer started on appearance keeps running";
    advanceAndSettle(30s);
    EXPECT_EQ(service.requestCount(), 2u);
    EXPECT_EQ(view.content(), Content::List);
    EXPECT_EQ(view.childCount(), 2);
}

TEST_F(DeviceListViewTest, AReloadOfAListOnScreenKeepsItWithoutTheSpinner) {
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    service.clearScript();
    // The gate withholds the answer until open is called, so the state in the middle of the reload
    // can be inspected.
    service.on("GET", childrenPath, gate.hold(json(200, childrenBody(child("c-1", "Mia", "")))));
    view.loadChildren();
    EXPECT_FALSE(view.isLoading());
    EXPECT_FALSE(view.cardsAppeared()) << "the cards fade out while the reload runs";
    EXPECT_EQ(view.content(), Content::List);
    gate.open();
    ASSERT_TRUE(runUntil([&] { return view.cardsAppeared(); }));
    EXPECT_EQ(view.childCount(), 1);
}

TEST_F(DeviceListViewTest, TimerTicksEveryThirtySecondsAndStartingTwiceMakesOneTimer) {
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    // The second start must not add a timer. Nothing is sent at 29 s, exactly one request at 30 s,
    // and one more at 60 s.
    view.startAutoRefresh();
    view.startAutoRefresh();
    advanceAndSettle(29s);
    EXPECT_EQ(service.requestCount(), 1u);
    advanceAndSettle(1s);
    EXPECT_EQ(service.requestCount(), 2u);
    advanceAndSettle(30s);
    EXPECT_EQ(service.requestCount(), 3u);
}

TEST_F(DeviceListViewTest, NoTickRequestWhileABackgroundRefreshOrAnEmptyListLoadIsPending) {
    service.on("GET", childrenPath, gate.hold(json(200, twoChildren)));
    // No list exists yet, so this load runs in the foreground and the ticks below see the
    // empty-list guard.
    view.appear();  // an empty list: the foreground load shows the spinner
    ASSERT_TRUE(service.waitForRequests(1));
    // Two ticks, at 30 s and 60 s, pass while the first load is held back.
    loop.advance(30s);
    loop.advance(30s);
    EXPECT_EQ(service.requestCount(), 1u) << "ticks during an empty-list load send nothing";
    gate.open();
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));

    // A new gate is used because the list now exists, so the next tick's request is a background
    // refresh held by this gate.
    Gate second;
    service.clearScript();
    service.on("GET", childrenPath, second.hold(json(200, twoChildren)));
    loop.advance(30s);
    ASSERT_TRUE(service.waitForRequests(2));
    EXPECT_TRUE(view.isBackgroundRefreshing());
    loop.advance(30s);
    EXPECT_EQ(service.requestCount(), 2u) << "a tick while a background refresh is pending sends nothing";
    second.open();
    ASSERT_TRUE(runUntil([&] { return !view.isBackgroundRefreshing(); }));
}

// "Updated ..." says when the cards shown came: a failed refresh brought none.
TEST_F(DeviceListViewTest, AFailedBackgroundRefreshKeepsTheListAndItsTime) {
    service.on("GET", childrenPath, json(200, twoChildren));
    service.on("GET", childrenPath, json(503, ""));
    showAndLoad();
    // Taken after the first answer; the failed refresh below must leave it unchanged.
    const auto firstRefresh = view.lastRefreshTime();
    advanceAndSettle(30s);
    EXPECT_EQ(service.requestCount(), 2u);
    EXPECT_EQ(view.childCount(), 2);
    EXPECT_EQ(view.lastRefreshTime(), firstRefresh);
    // Measured from the first load's time: 30 s later the text reads "30 sec. ago".
    EXPECT_EQ(view.refreshText(), "Updated 30 sec. ago");
    EXPECT_TRUE(view.cardsAppeared()) << "a background refresh never fades the cards";
}

TEST_F(DeviceListViewTest, SceneInactiveStopsTheTimerAndActiveRestartsItWithoutFetching) {
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    // Background stops the timer, so 120 s, four ticks' worth, sends nothing.
    view.setScenePhase(Phase::Background);
    EXPECT_FALSE(view.hasRefreshTimer());
    advanceAndSettle(120s);
    EXPECT_EQ(service.requestCount(), 1u);
    view.setScenePhase(Phase::Inactive);
    view.setScenePhase(Phase::Active);
    EXPECT_TRUE(view.hasRefreshTimer());
    // Flushes queued work, so an immediate fetch on becoming active would be counted here.
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 1u) << "becoming active does not fetch";
    advanceAndSettle(30s);
    EXPECT_EQ(service.requestCount(), 2u);
}

TEST_F(DeviceListViewTest, ALoadAnsweredAfterTheDashboardWasLeftStartsNoTimer) {
    service.on("GET", childrenPath, gate.hold(json(200, twoChildren)));
    view.appear();
    ASSERT_TRUE(service.waitForRequests(1));
    // The parent signs out while the load is under way: the dashboard goes away.
    view.disappear();
    gate.open();
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    EXPECT_EQ(view.childCount(), 2);
    EXPECT_FALSE(view.hasRefreshTimer());
    // With a running timer, 300 s would have sent ten more requests.
    advanceAndSettle(300s);
    EXPECT_EQ(service.requestCount(), 1u) << "no timer may keep fetching for a dashboard nobody sees";
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST_F(DeviceListViewTest, ALoadAnsweredWhileTheSceneIsInactiveStartsNoTimer) {
    service.on("GET", childrenPath, gate.hold(json(200, twoChildren)));
    view.appear();
    ASSERT_TRUE(service.waitForRequests(1));
    // Background arrives before the answer, so the answer must not start the timer; returning to
    // Active does.
    view.setScenePhase(Phase::Background);
    gate.open();
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    EXPECT_FALSE(view.hasRefreshTimer());
    view.setScenePhase(Phase::Active);
    EXPECT_TRUE(view.hasRefreshTimer());
}

TEST_F(DeviceListViewTest, ADashboardDestroyedDuringALoadLeavesNoTimer) {
    // Counts the answers the client has handed on, so that the test knows when the late answer
    // has reached (and been dropped by) the main queue.
    struct CountingService : client::NetworkService {
        using client::NetworkService::NetworkService;
        // The original callback is forwarded before delivered is incremented. Once delivered reads
        // 1, the answer has already been handed to the destroyed view's callback.
        void getChildren(client::Callback<records::ChildrenResponse> callback) override {
            client::NetworkService::getChildren([this, callback](client::Result<records::ChildrenResponse> result) {
                callback(std::move(result));
                ++delivered;
            });
        }
        std::atomic<int> delivered = 0;
    };
    // Built from the same settings as the current client and installed as the network service, so
    // the view model's load goes through it.
    auto counting = std::make_unique<CountingService>(client->settings());
    // The raw pointer is taken before the ownership moves into client, which keeps the service
    // alive past this scope.
    auto* service_ = counting.get();
    app::installNetworkService(counting.get());
    client = std::move(counting);

    service.on("GET", childrenPath, gate.hold(json(200, twoChildren)));
    {
        // Destroyed at the end of this block while its request is still held back by the gate.
        DeviceListViewModel shortLived;
        shortLived.setScenePhase(Phase::Active);
        shortLived.appear();
        ASSERT_TRUE(service.waitForRequests(1));
    }
    gate.open();
    ASSERT_TRUE(runUntil([&] { return service_->delivered == 1; }));
    // Runs whatever the late answer queued, so any timer it scheduled would be counted.
    loop.runPending();
    EXPECT_EQ(loop.scheduledCount(), 0u);
}

TEST_F(DeviceListViewTest, LogoutStopsTheTimerThenEndsTheSession) {
    // A logged-in session is needed, otherwise logout would have no session to end.
    authState.login("token", "p-1", "pat@example.com", "Pat Lee");
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    view.setShowLogoutConfirmation(true);
    view.logout();
    EXPECT_FALSE(view.hasRefreshTimer());
    EXPECT_FALSE(authState.isLoggedIn());
    // Two ticks' worth of time, yet only the first load's request is seen.
    advanceAndSettle(60s);
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(DeviceListViewTest, UpdatedTextIsRelativeToNowInAbbreviatedUnits) {
    service.on("GET", childrenPath, json(200, twoChildren));
    service.on("GET", childrenPath, json(500, ""));
    showAndLoad();
    // Right after the load, the elapsed time is zero and the text reads "in 0 sec.".
    EXPECT_EQ(view.refreshText(), "Updated in 0 sec.");
    view.stopAutoRefresh();
    loop.advance(45s);
    EXPECT_EQ(view.refreshText(), "Updated 45 sec. ago");
    // 45 + 135 = 180 s gives "3 min."; adding 2 h makes 2 h 3 min, which reads "2 hr.".
    loop.advance(135s);
    EXPECT_EQ(view.refreshText(), "Updated 3 min. ago");
    loop.advance(2h);
    EXPECT_EQ(view.refreshText(), "Updated 2 hr. ago");
}

// "Updated ..." is read from the clock. While the dashboard is in view it moves on, although no
// refresh changes anything (an inactive window is still seen); in the background, or once the
// dashboard has gone, it is left alone; back in the foreground it is true again at once.
TEST_F(DeviceListViewTest, TheUpdatedTextMovesOnWithTheClockWhileTheDashboardIsSeen) {
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    // Inactive stops the refresh timer, but the relative-time tick keeps running while the
    // dashboard is seen.
    view.setScenePhase(Phase::Inactive);
    ASSERT_FALSE(view.hasRefreshTimer());
    QStringList texts;
    QObject::connect(&view, &DeviceListViewModel::refreshTextChanged, &view, [&] { texts.append(view.refreshText()); });
    QSignalSpy childrenChanges(&view, &DeviceListViewModel::childrenChanged);
    // The summary card reads the text once it is drawn.
    EXPECT_EQ(view.refreshText(), "Updated in 0 sec.");
    loop.advance(10min);
    // 69 = 59 texts, one each second from 1 to 59 sec, plus 10 texts, one each minute from 1 to 10
    // min.
    ASSERT_EQ(texts.size(), 69) << "each second for a minute, then each minute";
    EXPECT_EQ(texts.front(), "Updated 1 sec. ago");
    EXPECT_EQ(texts[58], "Updated 59 sec. ago");
    EXPECT_EQ(texts[59], "Updated 1 min. ago");
    EXPECT_EQ(texts.back(), "Updated 10 min. ago");
    EXPECT_EQ(childrenChanges.count(), 0);
    EXPECT_EQ(service.requestCount(), 1u);

    // Background stops the tick. The five minutes here bring no text, and Active announces the
    // current "15 min." at once.
    view.setScenePhase(Phase::Background);
    EXPECT_FALSE(view.relativeTimeTick().isRunning());
    loop.advance(5min);
    EXPECT_EQ(texts.size(), 69);
    view.setScenePhase(Phase::Active);
    ASSERT_EQ(texts.size(), 70);
    EXPECT_EQ(texts.back(), "Updated 15 min. ago");

    // Leaving the dashboard stops the tick just as the background does.
    view.disappear();
    EXPECT_FALSE(view.relativeTimeTick().isRunning());
    loop.advance(5min);
    EXPECT_EQ(texts.size(), 70);
}

// Until something shows "Updated ...", the tick neither makes nor announces it: making it loads the
// date formatter's data, which a start still waiting for its first answer does without.
TEST_F(DeviceListViewTest, TheUpdatedTextIsAnnouncedOnlyOnceSomethingHasReadIt) {
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    view.setScenePhase(Phase::Inactive);
    ASSERT_FALSE(view.hasRefreshTimer());
    ASSERT_TRUE(view.relativeTimeTick().isRunning());
    // Nothing has read the text since the spy was made, so the first two minutes announce nothing.
    // The read at "2 min." makes the next minute's change announced.
    QSignalSpy announcements(&view, &DeviceListViewModel::refreshTextChanged);
    loop.advance(2min);
    EXPECT_EQ(announcements.count(), 0);
    EXPECT_EQ(view.refreshText(), "Updated 2 min. ago");
    loop.advance(1min);
    EXPECT_EQ(announcements.count(), 1);
    EXPECT_EQ(view.refreshText(), "Updated 3 min. ago");
}

TEST_F(DeviceListViewTest, ThemeEntryNamesTheCurrentModeAndCyclesIt) {
    // The cycle runs System, Light, the moon mode, then back to System.
    appearance.setCurrentMode(app::AppearanceManager::AppearanceMode::System);
    EXPECT_EQ(view.themeTitle(), "Theme: System");
    EXPECT_EQ(view.themeSymbol(), "circle.lefthalf.fill");
    view.cycleTheme();
    EXPECT_EQ(view.themeTitle(), "Theme: Light");
    EXPECT_EQ(view.themeSymbol(), "sun.max.fill");
    view.cycleTheme();
    EXPECT_EQ(view.themeSymbol(), "moon.fill");
    view.cycleTheme();
    EXPECT_EQ(appearance.currentMode(), app::AppearanceManager::AppearanceMode::System);
}

TEST_F(DeviceListViewTest, AddDeviceRemembersTheChildAndClosingAddChildReloads) {
    service.on("GET", childrenPath, json(200, twoChildren));
    showAndLoad();
    // The index picks the second card, Leo (c-2), whose child is kept for the new device.
    view.addDevice(1);
    EXPECT_TRUE(view.showAddDevice());
    ASSERT_TRUE(view.childForNewDevice());
    EXPECT_EQ(view.childForNewDevice()->id, "c-2");
    view.setShowAddDevice(false);
    EXPECT_EQ(view.childForNewDevice()->id, "c-2") << "kept until another card asks";

    view.openChild(0);
    ASSERT_TRUE(view.selectedChild());
    // Closing the detail sheet leaves the request count at one; only addChildClosed reloads.
    view.clearSelectedChild();
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 1u) << "closing the detail sheet does not reload";

    view.setShowAddChild(true);
    view.addChildClosed();
    ASSERT_TRUE(runUntil([&] { return view.cardsAppeared(); }));
    EXPECT_EQ(service.requestCount(), 2u);
}

// Device A's enrolment is confirmed after the parent went back to the camera, or after the
// scanner was closed with "Cancel": no "Done" reports it and the scanner shows nothing of it, but
// the dashboard beneath reloads and lists the device.
TEST_F(DeviceListViewTest, AnEnrolmentNoDoneReportsStillReloadsTheShownDashboard) {
    struct Case {
        const char* name;
        bool closeScanner;
    };
    // Each case either rescans or destroys the scanner before the enrolment answer arrives.
    const Case cases[] = {{"after Scan Again", false}, {"after Cancel", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gate answer;
        service.clearScript();
        service.on("GET", childrenPath, json(200, childrenBody(child("c-1", "Mia", ""))));
        showAndLoad();
        // Waits until the empty child is shown, so the later count of 1 must come from the reload.
        ASSERT_TRUE(runUntil([&] { return view.deviceCount() == 0; }));

        service.clearScript();
        service.on("GET", childrenPath, json(200, childrenBody(child("c-1", "Mia", device("d-a", true, true)))));
        // The gate holds the enrolment answer until the scanner has been rescanned or closed.
        service.on("POST", "/api/v1/enrollment/complete",
                   answer.hold(json(200, R"({"message":"ok","doh_endpoint":"https://doh.example/a","device":)" +
                                             device("d-a", true, true) + "}")));
        auto scanner = std::make_unique<ScannerViewModel>();
        scanner->setChildId("c-1");
        scanner->handleScannedCode(
            QString(R"({"enrollment_code":"A-CODE","device_id":"d-a","device_name":"Tablet","device_type":"ios"})"));
        scanner->completeEnrollment();
        if (c.closeScanner) {
            scanner.reset();
        } else {
            scanner->rescan();
        }
        // The loads are counted before the answer, so exactly one reload must follow it.
        const std::size_t loads = requestsTo(childrenPath);
        answer.open();
        ASSERT_TRUE(runUntil([&] { return view.deviceCount() == 1; }));
        EXPECT_EQ(requestsTo(childrenPath), loads + 1);
        if (scanner) {
            // After rescan, the scanner stays on the camera and reports no success, although the
            // dashboard reloaded.
            EXPECT_EQ(scanner->state(), ScannerViewModel::State::Camera);
            EXPECT_FALSE(scanner->enrollmentSuccess());
        }
        // The dashboard is left after each case so that the next case's showAndLoad starts over.
        view.disappear();
    }
}

}  // namespace
}  // namespace norvanta::parent::test
