// A pointer that rests aims as much as one that moves. A child's screen opened with a click on the
// child's card, on the dashboard, against the scripted service: the pointer stays where it clicked,
// and a device deleted elsewhere or new activity moves no row under it; the screen says what
// waits instead. So too once a tab has been chosen, and once the window comes back to
// the front with the pointer resting over the lists. A pointer that has left the window holds
// nothing.

#include "ChildScreenFixture.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "dashboard/DashboardTestSupport.h"
#include "dashboard/SteppedAnimations.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/dashboard/DeviceListViewModel.h"

#include <QCursor>
#include <QQuickItem>
#include <QSize>
#include <QWindow>

#include <chrono>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

const std::string logsPath = "/api/v1/devices/d-1/logs";

class RestingPointerTest : public DashboardScreenTest {
public:
    void SetUp() override {
        mia.answerAt(service, {"d-1"});
        ASSERT_TRUE(showDashboard(windowSize(), animated() ? "" : "animated: false"));
        ASSERT_TRUE(runUntil([&] {
            frame();
            return ui.findVisible("childCard_c-1/childArea") != nullptr;
        }));
        settle();
    }
    void TearDown() override {
        if (view) view->stopAllTimers();
        // The platform's pointer back where a fresh window finds it.
        QCursor::setPos(QPoint(10, 10));
        QCoreApplication::processEvents();
    }

    virtual QSize windowSize() const = 0;
    virtual bool animated() const { return false; }
    // Lets what animates move on by a frame.
    virtual void frame() {}

    // Lets the window lay out and draw a frame, as it would before the person's next move.
    void settle() {
        settleWindow(loop, ui.window);
    }
    void click(const QPointF& at) {
        QTest::mouseMove(&ui.window, at.toPoint());
        QTest::mousePress(&ui.window, Qt::LeftButton, {}, at.toPoint());
        settle();
        QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, at.toPoint());
        settle();
    }
    // The card aimed at on the dashboard: where the pointer will rest.
    QPointF cardAim() {
        QQuickItem* card = ui.findVisible("childCard_c-1/childArea");
        EXPECT_TRUE(card);
        if (!card) return {};
        ui.scrollTo(card);
        settle();
        return sceneCentre(card);
    }
    // A click on Mia's card at `aim`, the pointer left there: her screen opens under it and shows
    // her devices and the activity of now.
    void openMiaWithAClick(const QPointF& aim) {
        click(aim);
        ASSERT_TRUE(runUntil([&] { return miasScreenShows(); })) << "the click opened no screen of Mia's devices";
        settle();
        pollActivity();
    }
    // Whether Mia's screen shows, with her devices; `view` is its object then.
    bool miasScreenShows() {
        QQuickItem* screen = ui.findVisible("childDetailView");
        view = screen ? screen->property("model").value<ChildDetailViewModel*>() : nullptr;
        return view && view->deviceCount() == 3;
    }
    // Whether a fetch of the activity is out.
    bool activityLoading() const { return view->isLoadingRecentLogs() || view->isLoadingBlockedLogs(); }
    // The next poll of the activity on screen, answered. A list asks once at a time: a tick while
    // an earlier answer (the one the opening asked for) is still on its way asks nothing, so the
    // poll waits for that answer first; then nothing is out, and the request seen next, once
    // answered, is the one its own tick made.
    void pollActivity() {
        ASSERT_TRUE(runUntil([&] { return !activityLoading(); })) << "an earlier fetch of the activity never ended";
        const std::size_t asked = requestsTo(logsPath);
        loop.advance(2s);
        ASSERT_TRUE(runUntil([&] { return requestsTo(logsPath) > asked && !activityLoading(); }))
            << "no poll of the activity was answered";
        settle();
    }
    // Where the pointer rests once it has left the window.
    QPoint outsideTheWindow() const { return ui.window.geometry().bottomRight() + QPoint(20, 20); }
    // The service now holds only these devices of Mia's, and the screen's next refresh reads them.
    void devicesAtTheServiceAre(std::vector<std::string> devices) {
        mia.setDevices(std::move(devices));
        refreshDevices();
    }
    // The next refresh of the devices, answered.
    void refreshDevices() {
        const std::size_t asked = requestsTo(miaPath);
        const auto shown = keysOf(view->deviceRows());
        loop.advance(15s);
        ASSERT_TRUE(runUntil([&] {
            return requestsTo(miaPath) > asked &&
                   (view->deviceRows()->hasWaiting() || keysOf(view->deviceRows()) != shown);
        })) << "no refresh of the devices was answered";
        settle();
    }
    // A window of the same application, away from the pointer, takes the keyboard.
    void anotherWindowComesToTheFront() {
        elsewhere.setGeometry(QRect(ui.window.geometry().bottomRight() + QPoint(50, 50), QSize(100, 100)));
        elsewhere.show();
        elsewhere.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        settle();
    }
    // The window comes back to the front, the other one beside it.
    void theWindowComesBack() {
        ui.window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ui.window));
        settle();
    }

    MiaAtTheService mia{{"d-1", "d-2", "d-3"}, policyJson(false, "blacklist", R"("ads.example")", R"("khan.org")")};
    QWindow elsewhere;
    ChildDetailViewModel* view = nullptr;
};

const std::vector<std::string> visits = {"youtube.com", "reddit.com"};
const std::vector<std::string> visitsWithNewEntry = {"tiktok.com", "youtube.com", "reddit.com"};

// What comes while the pointer rests, and what on the Real-Time tab it would move.
struct Arrival {
    const char* name;
    const char* watched;
    void (*bring)(RestingPointerTest&);
    // The rows of the list it changes.
    std::vector<std::string> (*keysNow)(RestingPointerTest&);
    std::vector<std::string> keysAfter;
    const char* waiting;
};
void PrintTo(const Arrival& a, std::ostream* os) { *os << a.name; }

const Arrival arrivals[] = {
    // The rows below the one that goes move up a row.
    {"ADeviceDeletedElsewhere",
     "deviceRow_d-3",
     [](RestingPointerTest& t) {
         t.devicesAtTheServiceAre({"d-2", "d-3"});
     },
     [](RestingPointerTest& t) { return keysOf(t.view->deviceRows()); },
     {"d-2", "d-3"},
     "Show 1 change waiting in Devices"},
    // The first visits move everything below the activity down, but nothing above it, where the
    // pointer rests (on the devices): they come in at once.
    {"NewActivity", "deviceRow_d-3",
     [](RestingPointerTest& t) {
         t.mia.setLogs(entries(visitsWithNewEntry, false, 10));
         t.pollActivity();
     },
     [](RestingPointerTest& t) { return keysOf(t.view->recentLogs()); }, visitsWithNewEntry, nullptr},
};

const QSize windowSizes[] = {{390, 844}, {390, 560}, {1024, 768}};

std::string sizeName(const QSize& size) { return std::to_string(size.width()) + "x" + std::to_string(size.height()); }

// An item's top in the window.
qreal topOf(const QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); }

class SizedTest : public RestingPointerTest {
protected:
    // What stood at `top` stands there still, the list shows `shown` and the screen says what
    // waits.
    void expectHeld(const QQuickItem* item, qreal top, const std::vector<std::string>& keysNow,
                    const std::vector<std::string>& shown, const char* waiting = "Show 1 change waiting in Devices") {
        EXPECT_EQ(topOf(item), top) << "the rows moved under the resting pointer";
        EXPECT_EQ(keysNow, shown) << "the list did not hold";
        EXPECT_TRUE(view->rowsHeld());
        QQuickItem* bar = ui.findVisible("waitingChangesBar");
        ASSERT_TRUE(bar) << "nothing says that a change waits";
        EXPECT_EQ(bar->property("accessibleName").toString(), QLatin1String(waiting));
    }
    // The platform's pointer comes to rest on Mia's card, and clicks it there.
    void openMiaWithTheRestingPointer() {
        const QPointF aim = cardAim();
        QCursor::setPos(ui.window.mapToGlobal(aim.toPoint()));
        settle();
        openMiaWithAClick(aim);
    }
};

class ArrivalTest : public SizedTest, public ::testing::WithParamInterface<std::tuple<QSize, Arrival>> {
protected:
    QSize windowSize() const override { return std::get<0>(GetParam()); }
};

// The click on Mia's card opens her screen under the pointer, which rests there: what arrives then
// waits behind the hold, nothing moves and the screen counts what waits; it comes in once the
// pointer moves off the lists. What arrives in a list below the pointer comes in at once.
TEST_P(ArrivalTest, WhatArrivesWaitsUnderThePointerThatOpenedTheScreen) {
    const Arrival& arrival = std::get<1>(GetParam());
    openMiaWithAClick(cardAim());
    if (HasFatalFailure()) return;
    QQuickItem* watched = ui.find(arrival.watched);
    ASSERT_TRUE(watched) << arrival.watched << " is not made";
    const auto shown = arrival.keysNow(*this);
    const qreal top = topOf(watched);

    arrival.bring(*this);
    if (HasFatalFailure()) return;
    if (!arrival.waiting) {
        EXPECT_EQ(topOf(watched), top) << "the rows moved under the resting pointer";
        EXPECT_EQ(arrival.keysNow(*this), arrival.keysAfter) << "a list below the pointer held";
        EXPECT_FALSE(ui.findVisible("waitingChangesBar")) << "a cue speaks for a list nobody aims at";
        return;
    }
    expectHeld(watched, top, arrival.keysNow(*this), shown, arrival.waiting);

    QTest::mouseMove(&ui.window, QPoint(ui.window.width() / 2, 10));
    settle();
    EXPECT_EQ(arrival.keysNow(*this), arrival.keysAfter) << "what waited never came in";
}

INSTANTIATE_TEST_SUITE_P(SizesAndArrivals, ArrivalTest,
                         ::testing::Combine(::testing::ValuesIn(windowSizes), ::testing::ValuesIn(arrivals)),
                         [](const auto& info) {
                             return sizeName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

class RestingPointerAtSizeTest : public SizedTest, public ::testing::WithParamInterface<QSize> {
protected:
    QSize windowSize() const override { return GetParam(); }
};

class SlidingSheetTest : public RestingPointerAtSizeTest {
protected:
    bool animated() const override { return true; }
    void frame() override {
        ui.window.grabWindow();
        animations.step(50);
    }
    // Draws frames while the animations run to their ends, as the window would.
    void animate() {
        for (int frames = 0; frames < 20; ++frames) frame();
        ui.window.grabWindow();
    }

    SteppedAnimations animations;
};

// Mia's screen slides up under the pointer that clicked her card and comes to rest under it, with
// nothing else happening: once there, it holds its lists.
TEST_P(SlidingSheetTest, TheScreenHoldsOnceItHasSlidUnderTheRestingPointer) {
    animate();
    click(cardAim());
    animate();
    ASSERT_TRUE(runUntil([&] { return miasScreenShows(); })) << "the click opened no screen of Mia's devices";
    animate();
    QQuickItem* row = ui.find("deviceRow_d-3");
    ASSERT_TRUE(row);
    const qreal top = topOf(row);

    devicesAtTheServiceAre({"d-2", "d-3"});
    animate();
    expectHeld(row, top, keysOf(view->deviceRows()), {"d-1", "d-2", "d-3"});
}

INSTANTIATE_TEST_SUITE_P(Sizes, SlidingSheetTest, ::testing::ValuesIn(windowSizes),
                         [](const auto& info) { return sizeName(info.param); });

// "Sites Blocked" chosen from the keyboard, the pointer resting where it opened the screen: the
// blocked sites now lie under it, and a site blocked since does not move them.
TEST_P(RestingPointerAtSizeTest, TheChosenTabsListHoldsUnderTheRestingPointer) {
    openMiaWithAClick(cardAim());
    if (HasFatalFailure()) return;
    mia.setLogs(entries(visits, true, 1));
    for (int tabs = 0; tabs < 20 && ui.focused() != QStringLiteral("tab1"); ++tabs) ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused().toStdString(), "tab1");
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return keysOf(view->blockedLogs()) == visits; })) << "the tab showed no sites";
    settle();
    QQuickItem* row = ui.findVisible("siteRow_reddit.com");
    ASSERT_TRUE(row);
    const qreal top = topOf(row);

    mia.setLogs(entries(visitsWithNewEntry, true, 10));
    pollActivity();
    if (HasFatalFailure()) return;
    expectHeld(row, top, keysOf(view->blockedLogs()), visits, "Show 1 change waiting in Blocked Sites");
}

// The window gives the front to another one, and a window of another application comes over the
// pointer; then the window comes back under the pointer, which has not moved since: the platform
// sends no motion, and says nothing of the pointer but where it is. What arrived meanwhile came
// in; what arrives now waits.
TEST_P(RestingPointerAtSizeTest, TheListsHoldUnderThePointerOnceTheWindowIsBackAtTheFront) {
    openMiaWithTheRestingPointer();
    if (HasFatalFailure()) return;

    anotherWindowComesToTheFront();
    if (HasFatalFailure()) return;
    // As the platform says once a window of another application lies over the pointer.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&ui.window, &leave);
    settle();
    devicesAtTheServiceAre({"d-2", "d-3"});
    ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-2", "d-3"}))
        << "the lists held for a pointer that had left";

    theWindowComesBack();
    if (HasFatalFailure()) return;
    QQuickItem* row = ui.find("deviceRow_d-3");
    ASSERT_TRUE(row);
    const qreal top = topOf(row);
    devicesAtTheServiceAre({"d-3"});
    expectHeld(row, top, keysOf(view->deviceRows()), {"d-2", "d-3"});
}

// The pointer that opened the screen holds its lists while it rests there; once it has left the
// window they come up to date, and nothing holds them for it any more: not the window coming back
// to the front, nor the next arrival.
TEST_P(RestingPointerAtSizeTest, APointerThatLeftTheWindowHoldsNothing) {
    openMiaWithTheRestingPointer();
    if (HasFatalFailure()) return;
    QQuickItem* row = ui.find("deviceRow_d-3");
    ASSERT_TRUE(row);
    const qreal top = topOf(row);
    devicesAtTheServiceAre({"d-2", "d-3"});
    expectHeld(row, top, keysOf(view->deviceRows()), {"d-1", "d-2", "d-3"});

    QCursor::setPos(outsideTheWindow());
    settle();
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-2", "d-3"}))
        << "what waited stayed once the pointer had left";
    anotherWindowComesToTheFront();
    if (HasFatalFailure()) return;
    theWindowComesBack();
    if (HasFatalFailure()) return;
    EXPECT_FALSE(view->rowsHeld()) << "the lists hold for a pointer outside the window";
    devicesAtTheServiceAre({"d-3"});
    EXPECT_EQ(keysOf(view->deviceRows()), std::vector<std::string>{"d-3"})
        << "the lists held for a pointer outside the window";
}

INSTANTIATE_TEST_SUITE_P(Sizes, RestingPointerAtSizeTest, ::testing::ValuesIn(windowSizes),
                         [](const auto& info) { return sizeName(info.param); });

}  // namespace
}  // namespace norvanta::parent::test
