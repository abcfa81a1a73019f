// The DNS activity polling of the child detail screen with a counting client on virtual time:
// which list is fetched when, with which window and limit, at most one activity timer, one request
// per list at a time, and answers for a tab or window no longer shown dropped.

#include "ChildrenTestSupport.h"
#include "QmlHarness.h"
#include "dashboard/DashboardTestSupport.h"
#include "SessionTestSupport.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "doubles/LogCapture.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "parent/shared/ChildListSource.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;
using Tab = ChildDetailViewModel::Tab;
using Filter = ChildDetailViewModel::TimeFilter;
using List = ChildDetailViewModel::ActivityList;

const std::string threeDevices = deviceJson("d-1") + "," + deviceJson("d-2") + "," + deviceJson("d-3");

class PollingTest : public ChildScreenTest {
protected:
    PollingTest() { view.setChild(readJson<records::ChildProfileWithDevices>(childJson(""))); }
    ~PollingTest() override { view.stopAllTimers(); }

    // Appears and answers the first load with `devices`.
    void appearWith(const std::string& devices) {
        view.loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(devices)));
        loop.runPending();
    }
    int activityTimers() const {
        return view.hasTimer(List::recent) + view.hasTimer(List::blocked) + view.hasTimer(List::allowed);
    }
    void answerLogs(const std::string& entries, std::size_t index = 0) {
        client.logs.answer(logs(entries), index);
        loop.runPending();
    }

    ChildDetailViewModel view;
};

TEST_F(PollingTest, FirstAppearanceAsksAtOnceWhenTheDevicesHaveArrivedThenPollsEveryTwoSeconds) {
    view.loadChild();
    // The devices are not known yet: nothing is asked, and the list is not taken for an empty one.
    EXPECT_EQ(client.count("getLogs"), 0u);
    EXPECT_FALSE(view.isLoadingRecentLogs());
    EXPECT_TRUE(view.recentLogs()->awaitingAnswer());
    EXPECT_TRUE(view.hasTimer(List::recent));
    client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(threeDevices)));
    loop.runPending();

    // At once, not at the next tick.
    ASSERT_EQ(client.count("getLogs"), 1u);
    const RecordedCall& call = client.last("getLogs");
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"d-1", "d-2", "d-3"}));
    EXPECT_EQ(call.seconds, 60);
    EXPECT_EQ(call.limit, 20);
    EXPECT_TRUE(view.isLoadingRecentLogs());
    EXPECT_TRUE(view.recentLogs()->awaitingAnswer());
    answerLogs(logJson(1, "a.example.com", false));
    EXPECT_FALSE(view.isLoadingRecentLogs());
    EXPECT_FALSE(view.recentLogs()->awaitingAnswer());
    EXPECT_EQ(view.recentLogs()->count(), 1);

    loop.advance(2s);
    EXPECT_EQ(client.count("getLogs"), 2u);
    EXPECT_EQ(activityTimers(), 1);
}

// The words drawn inside `box`: the texts shown, in the order of the items (a symbol's glyph is no
// word).
std::vector<QQuickItem*> drawnTexts(QQuickItem* box) {
    std::vector<QQuickItem*> texts;
    if (!box || !box->isVisible() || box->opacity() == 0) return texts;
    if (QLatin1String(box->metaObject()->className()).startsWith(QLatin1String("SymbolIcon"))) return texts;
    if (box->inherits("QQuickText") && !box->property("text").toString().isEmpty()) texts.push_back(box);
    for (QQuickItem* child : box->childItems()) {
        const auto inner = drawnTexts(child);
        texts.insert(texts.end(), inner.begin(), inner.end());
    }
    return texts;
}

std::vector<std::string> wordsOf(const std::vector<QQuickItem*>& texts) {
    std::vector<std::string> words;
    for (QQuickItem* text : texts) words.push_back(text->property("text").toString().toStdString());
    return words;
}

// Whether a screen reader, walking the window's accessibility tree from its root, meets `text` as
// static text named by what it draws.
bool heardInTree(QAccessibleInterface* node, QQuickItem* text, int depth = 0) {
    if (!node || depth > 64) return false;
    if (node->object() == text) {
        return node->role() == QAccessible::StaticText &&
               node->text(QAccessible::Name) == text->property("text").toString();
    }
    for (int i = 0; i < node->childCount(); ++i) {
        if (heardInTree(node->child(i), text, depth + 1)) return true;
    }
    return false;
}

// The child's screen in a window, opened on a child with `devices`, its load answered.
ChildDetailViewModel* openOn(app::test::QmlHarness& ui, CountingClient& client, platform::TestRunLoop& loop,
                             const std::string& devices) {
    if (!ui.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false"))) return nullptr;
    auto* screen = ui.screen->property("model").value<ChildDetailViewModel*>();
    if (!screen) return nullptr;
    screen->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
    screen->loadChild();
    client.child.answer(
        readJson<records::ChildProfileWithDevices>(childJson(devices, policyJson(false, "blacklist", "", ""))));
    loop.runPending();
    QCoreApplication::processEvents();
    return screen;
}

// Expects the box named `box` to draw `words`, each heard by a screen reader as well.
void expectSaysAndIsHeard(app::test::QmlHarness& ui, const char* box, const std::vector<std::string>& words) {
    SCOPED_TRACE(box);
    QCoreApplication::processEvents();
    const auto texts = drawnTexts(ui.findVisible(box));
    EXPECT_EQ(wordsOf(texts), words);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(&ui.window);
    ASSERT_TRUE(root);
    for (QQuickItem* text : texts) {
        EXPECT_TRUE(heardInTree(root, text))
            << "a screen reader does not hear \"" << text->property("text").toString().toStdString() << "\"";
    }
}

// The screen opens on a child whose device is online. The activity is asked for as the devices
// come, not at the next 2-second tick; until its answer is in, the box says that it loads, never
// "No recent activity"; the Sites tabs, chosen with the mouse, say the same of their lists.
TEST_F(PollingTest, TheOpeningScreenSaysItsActivityLoadsUntilTheFirstAnswer) {
    app::test::QmlHarness ui;
    ChildDetailViewModel* screen = openOn(ui, client, loop, deviceJson("d-1", "Leo laptop", true, true));
    ASSERT_TRUE(screen);
    EXPECT_EQ(client.count("getLogs"), 1u) << "the activity was not asked for when the devices came";
    expectSaysAndIsHeard(ui, "recentActivityBox", {"Loading..."});

    const struct {
        const char* tab;
        Tab selected;
        std::string none;
    } sitesTabs[] = {{"tab1", Tab::SitesBlocked, "No sites blocked"}, {"tab2", Tab::SitesAllowed, "No sites visited"}};
    for (const auto& sites : sitesTabs) {
        SCOPED_TRACE(sites.tab);
        ui.tap(sites.tab);
        ASSERT_EQ(screen->selectedTab(), sites.selected) << "the tab was not chosen";
        ASSERT_GT(client.logs.size(), 0u);
        expectSaysAndIsHeard(ui, "activityEmptyState", {"Loading..."});
        answerLogs("", client.logs.size() - 1);
        expectSaysAndIsHeard(ui, "activityEmptyState", {sites.none, "in the last 60 seconds"});
    }
    screen->stopAllTimers();
}

// Whatever the Real-Time box says without rows (no device, no activity, a failure) a screen reader
// hears as well, as it hears the rows.
TEST_F(PollingTest, WhatTheActivityBoxSaysIsHeardByAScreenReader) {
    struct Case {
        const char* name;
        std::string devices;
        void (*answer)(Pending<client::GatheredLogs>&);
        std::string says;
    };
    const Case cases[] = {
        {"no device", "", nullptr, "Link a device to see activity"},
        {"no activity", deviceJson("d-1"), [](Pending<client::GatheredLogs>& out) { out.answer(logs(""), out.size() - 1); },
         "No recent activity"},
        {"a failure", deviceJson("d-1"),
         [](Pending<client::GatheredLogs>& out) {
             out.fail(client::NetworkError::serverError("Log store offline"), out.size() - 1);
         },
         "Activity could not be loaded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::test::QmlHarness ui;
        ChildDetailViewModel* screen = openOn(ui, client, loop, c.devices);
        ASSERT_TRUE(screen);
        if (c.answer) {
            // A request is out by now, whether asked for as the devices came or by the tick.
            loop.advance(2s);
            ASSERT_GT(client.logs.size(), 0u);
            c.answer(client.logs);
            loop.runPending();
        }
        expectSaysAndIsHeard(ui, "recentActivityBox", {c.says});
        screen->stopAllTimers();
    }
}

// The devices' "Last seen" and the activity's times are read from the clock: while the screen is
// shown they move on with it, although every status refresh fails and no window polls, and they
// stand still once it has gone.
TEST_F(PollingTest, RelativeTimesMoveOnWithTheClockWhileTheScreenIsShown) {
    appearWith(deviceJson("d-1", "iPad", false, false));
    view.setSelectedTab(Tab::SitesAllowed);
    view.setAllowedTimeFilter(Filter::Today);
    ASSERT_FALSE(view.hasTimer(List::allowed)) << "a window of a day is fetched once, not polled";
    answerLogs(logJson(1, "a.example.com", false), client.logs.size() - 1);
    ASSERT_EQ(view.allowedLogs()->count(), 1);
    const auto presence = [&] {
        return view.deviceRows()->data(view.deviceRows()->index(0), view.deviceRows()->role("presenceText")).toString();
    };
    EXPECT_EQ(presence(), "Last seen Just now");
    EXPECT_EQ(view.allowedLogs()->relativeTimeAt(0), "Just now");

    const std::size_t fetches = client.count("getLogs");
    QSignalSpy deviceRowChanges(view.deviceRows(), &QAbstractItemModel::dataChanged);
    QSignalSpy activityRowChanges(view.allowedLogs(), &QAbstractItemModel::dataChanged);
    for (int quarter = 1; quarter <= 40; ++quarter) {
        loop.advance(15s);
        ASSERT_EQ(client.child.size(), 1u);
        client.child.fail(client::NetworkError::serverError("Unavailable"));
        loop.runPending();
        if (quarter == 4) {
            EXPECT_EQ(presence(), "Last seen 1 min ago");
            EXPECT_EQ(view.allowedLogs()->relativeTimeAt(0), "1 min ago");
        }
    }
    EXPECT_EQ(presence(), "Last seen 10 min ago");
    EXPECT_EQ(view.allowedLogs()->relativeTimeAt(0), "10 min ago");
    EXPECT_EQ(deviceRowChanges.count(), 10) << "once a minute, as the text changes";
    EXPECT_EQ(activityRowChanges.count(), 10);
    EXPECT_EQ(client.count("getLogs"), fetches) << "no fetch brought the new texts";

    view.stopAllTimers();
    EXPECT_FALSE(view.relativeTimeTick().isRunning());
    loop.advance(5min);
    EXPECT_EQ(presence(), "Last seen 10 min ago");
    EXPECT_EQ(deviceRowChanges.count(), 10);
}

TEST_F(PollingTest, ATickWhileTheListsRequestIsOutSendsNothing) {
    appearWith(threeDevices);
    loop.advance(2s);
    ASSERT_EQ(client.count("getLogs"), 1u);
    // The answer takes longer than the interval: the next two ticks skip.
    loop.advance(4s);
    EXPECT_EQ(client.count("getLogs"), 1u);
    answerLogs("");
    loop.advance(2s);
    EXPECT_EQ(client.count("getLogs"), 2u);
}

TEST_F(PollingTest, SitesTabsFetchWithTheirWindowAndLimitAndPollOnlyTheRealTimeWindow) {
    appearWith(threeDevices);
    answerLogs("");  // the Real-Time list, asked for as the devices came
    client.calls.clear();
    view.setBlockedTimeFilter(Filter::LastHour);
    EXPECT_EQ(client.count("getLogs"), 0u) << "a filter of a tab not on screen sends nothing";

    view.setSelectedTab(Tab::SitesBlocked);
    ASSERT_EQ(client.count("getLogs"), 1u);
    EXPECT_EQ(client.last("getLogs").seconds, 3600);
    EXPECT_EQ(client.last("getLogs").limit, 100);
    EXPECT_EQ(activityTimers(), 0);
    answerLogs("");
    loop.advance(10s);
    EXPECT_EQ(client.count("getLogs"), 1u) << "a long window is fetched once";

    view.setBlockedTimeFilter(Filter::RealTime);
    EXPECT_EQ(client.count("getLogs"), 2u);
    EXPECT_EQ(client.last("getLogs").seconds, 60);
    EXPECT_TRUE(view.hasTimer(List::blocked));
    answerLogs("");
    loop.advance(2s);
    EXPECT_EQ(client.count("getLogs"), 3u);
    answerLogs("");

    view.setBlockedTimeFilter(Filter::Today);
    EXPECT_EQ(client.last("getLogs").seconds, 86400);
    EXPECT_EQ(activityTimers(), 0);

    view.setSelectedTab(Tab::SitesAllowed);
    EXPECT_EQ(client.last("getLogs").seconds, 60);
    EXPECT_EQ(client.last("getLogs").limit, 100);
    EXPECT_TRUE(view.hasTimer(List::allowed));
    EXPECT_EQ(activityTimers(), 1);

    view.setSelectedTab(Tab::RealTime);
    EXPECT_EQ(activityTimers(), 1);
    EXPECT_TRUE(view.hasTimer(List::recent));
}

TEST_F(PollingTest, SelectingTheShownTabOrWindowAgainSendsNothing) {
    appearWith(threeDevices);
    view.setSelectedTab(Tab::SitesBlocked);
    const auto sent = client.count("getLogs");
    view.setSelectedTab(Tab::SitesBlocked);
    view.setBlockedTimeFilter(Filter::RealTime);
    EXPECT_EQ(client.count("getLogs"), sent);
}

TEST_F(PollingTest, ALateAnswerForAnOldWindowDoesNotOverwriteTheList) {
    appearWith(threeDevices);
    answerLogs("");  // the Real-Time list, asked for as the devices came
    view.setSelectedTab(Tab::SitesBlocked);
    view.setBlockedTimeFilter(Filter::Today);  // retires the Real-Time request still out
    ASSERT_EQ(client.logs.size(), 2u);
    answerLogs(logJson(2, "today.example.com", true), 1);
    ASSERT_EQ(view.blockedLogs()->count(), 1);
    // The Real-Time answer arrives last; the window shown is "Today".
    answerLogs(logJson(1, "realtime.example.com", true), 0);
    ASSERT_EQ(view.blockedLogs()->count(), 1);
    EXPECT_EQ(view.blockedLogs()->domainAt(0), "example.com");
    EXPECT_EQ(view.blockedLogs()->idAt(0), 2);
    EXPECT_FALSE(view.isLoadingBlockedLogs());
}

TEST_F(PollingTest, AnswersArrivingAfterTheScreenDisappearedAreDroppedAndNoTimerRuns) {
    appearWith(threeDevices);
    loop.advance(2s);
    view.stopAllTimers();
    EXPECT_EQ(activityTimers(), 0);
    EXPECT_FALSE(view.hasDeviceStatusTimer());
    answerLogs(logJson(1, "late.example.com", false));
    EXPECT_EQ(view.recentLogs()->count(), 0);
    loop.advance(60s);
    EXPECT_EQ(client.count("getLogs"), 1u);
    EXPECT_EQ(client.count("getChild"), 1u);
}

TEST_F(PollingTest, PerDeviceShareIsLeftToTheClientAndManyDevicesStillSendOneCall) {
    std::string many;
    for (int i = 0; i < 21; ++i) many += (i ? "," : "") + deviceJson("d-" + std::to_string(i));
    appearWith(many);
    loop.advance(2s);
    ASSERT_EQ(client.count("getLogs"), 1u);
    EXPECT_EQ(client.last("getLogs").arguments.size(), 21u);
    EXPECT_EQ(client.last("getLogs").limit, 20);
}

TEST_F(PollingTest, AFailedFetchKeepsTheListAndWritesOneLine) {
    appearWith(threeDevices);
    loop.advance(2s);
    answerLogs(logJson(1, "a.example.com", false));
    platform::LogCapture capture;
    loop.advance(2s);
    client.logs.fail(client::NetworkError::forbidden());
    loop.runPending();
    EXPECT_EQ(view.recentLogs()->count(), 1);
    EXPECT_FALSE(view.isLoadingRecentLogs());
    EXPECT_TRUE(capture.contains("[ChildDetailView] Failed to fetch recent activity: Access denied"));
    loop.advance(2s);
    answerLogs(logJson(2, "b.example.org", false));
    EXPECT_EQ(view.recentLogs()->domainAt(0), "example.org");
}

// Rows of the window shown before would stand under the new window's name as its activity.
TEST_F(PollingTest, AFailedAnswerForANewWindowShowsNoRowsOfTheOldOne) {
    appearWith(threeDevices);
    answerLogs("");  // the Real-Time list, asked for as the devices came
    view.setSelectedTab(Tab::SitesBlocked);
    answerLogs(logJson(1, "minute.example.com", true));
    ASSERT_EQ(view.blockedLogs()->count(), 1);

    view.setBlockedTimeFilter(Filter::Today);
    client.logs.fail(client::NetworkError::invalidResponse());
    loop.runPending();
    EXPECT_EQ(view.blockedLogs()->count(), 0) << "the last minute's rows stand under \"Today\"";
    EXPECT_TRUE(view.blockedLogs()->loadFailed());

    // A failure of the same window keeps its rows: they are still what that window showed.
    view.setBlockedTimeFilter(Filter::RealTime);
    answerLogs(logJson(2, "again.example.com", true));
    ASSERT_EQ(view.blockedLogs()->count(), 1);
    loop.advance(2s);
    client.logs.fail(client::NetworkError::invalidResponse());
    loop.runPending();
    EXPECT_EQ(view.blockedLogs()->count(), 1);
    EXPECT_TRUE(view.blockedLogs()->loadFailed());
}

TEST_F(PollingTest, AfterTheLastDeviceIsUnlinkedTheNextFetchEmptiesTheListWithoutARequest) {
    appearWith(deviceJson("d-1"));
    loop.advance(2s);
    answerLogs(logJson(1, "a.example.com", false));
    ASSERT_EQ(view.recentLogs()->count(), 1);
    view.requestUnlink("d-1");
    view.unlinkDevice();
    client.done.answer({});
    loop.runPending();
    loop.advance(2s);
    EXPECT_EQ(view.recentLogs()->count(), 0);
    EXPECT_EQ(client.count("getLogs"), 1u);
}

// A device is unlinked while the activity fetch for the devices of before is out. Its late answer
// draws nothing: without devices the list is empty at once, beside "No devices linked yet"; with a
// device left the list asks again for that device, and only that answer is drawn.
TEST_F(PollingTest, UnlinkingADeviceRetiresTheActivityFetchOut) {
    struct Case {
        const char* name;
        std::string devices;
        std::vector<std::string> askedAgainFor;
    };
    const std::vector<Case> cases = {
        {"the last device", deviceJson("d-1"), {}},
        {"one of two devices", deviceJson("d-1") + "," + deviceJson("d-2"), {"d-2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChildDetailViewModel screen;
        screen.setChild(readJson<records::ChildProfileWithDevices>(childJson(c.devices)));
        client.calls.clear();
        screen.loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(c.devices)));
        loop.runPending();
        loop.advance(2s);
        answerLogs(logJson(1, "before.example.com", false));
        ASSERT_EQ(screen.recentLogs()->count(), 1);
        loop.advance(2s);
        ASSERT_EQ(client.logs.size(), 1u) << "a fetch is out";

        screen.requestUnlink("d-1");
        screen.unlinkDevice();
        client.done.answer({});
        loop.runPending();
        EXPECT_EQ(screen.deviceCount(), static_cast<int>(c.askedAgainFor.size()));
        if (c.askedAgainFor.empty()) {
            EXPECT_EQ(screen.recentLogs()->count(), 0) << "no row beside \"No devices linked yet\"";
            EXPECT_EQ(client.logs.size(), 1u);
        } else {
            ASSERT_EQ(client.logs.size(), 2u);
            EXPECT_EQ(client.last("getLogs").arguments, c.askedAgainFor);
        }
        answerLogs(logJson(2, "late.example.com", false), 0);
        EXPECT_EQ(screen.recentLogs()->count(), c.askedAgainFor.empty() ? 0 : 1);
        if (!c.askedAgainFor.empty()) {
            EXPECT_EQ(screen.recentLogs()->domainAt(0), "example.com");
            EXPECT_EQ(screen.recentLogs()->idAt(0), 1) << "the late answer is not drawn";
            EXPECT_TRUE(screen.isLoadingRecentLogs()) << "the new fetch is still out";
            answerLogs(logJson(3, "now.example.org", false));
            EXPECT_EQ(screen.recentLogs()->domainAt(0), "example.org");
        }
        EXPECT_FALSE(screen.isLoadingRecentLogs());
        screen.stopAllTimers();
    }
}

TEST_F(PollingTest, TheDeviceStatusTimerStaysOneWhenTheScreenAppearsTwice) {
    appearWith(deviceJson("d-1"));
    view.loadChild();  // a second appearance without a disappearance between
    client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(deviceJson("d-1"))));
    loop.runPending();
    const auto before = client.count("getChild");
    loop.advance(15s);
    EXPECT_EQ(client.count("getChild"), before + 1) << "one status refresh per 15 seconds";
}

// The status check brings the child as the service has it now, another screen's changes included,
// but sends nothing back: the switch it brings is the service's already, and an update sent for it
// could overwrite a change made elsewhere meanwhile. A failed check changes nothing and says nothing.
TEST_F(PollingTest, DeviceStatusRefreshBringsTheChildWithoutSendingItBackAndIgnoresFailures) {
    appearWith(deviceJson("d-1"));
    ASSERT_EQ(view.deviceCount(), 1);
    loop.advance(15s);
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1") + "," + deviceJson("d-2", "TV", false, true),
                  policyJson(true, "whitelist", R"("x.com")", ""))));
    loop.runPending();
    EXPECT_EQ(view.deviceCount(), 2);
    EXPECT_EQ(view.onlineDeviceCount(), 2);
    EXPECT_TRUE(view.isBlocked()) << "the switch does not show the service's";
    EXPECT_EQ(view.blockMode(), "whitelist");
    EXPECT_EQ(view.blockedDomains(), (std::vector<std::string>{"x.com"}));
    EXPECT_EQ(client.count("updateChildPolicy"), 0u) << "the check's switch was sent back to the service";
    loop.advance(15s);
    client.child.fail(client::NetworkError::serverError("Busy"));
    loop.runPending();
    EXPECT_EQ(view.deviceCount(), 2);
    EXPECT_FALSE(view.showError());
}

// Against the scripted HTTPS service: the answers as a service that failed, or changed meanwhile,
// really sends them.
using norvanta::testing::Answer;
using norvanta::testing::TestService;

Answer json(const std::string& body, int status = 200) {
    return Answer{status, {{"Content-Type", "application/json"}}, body};
}

// The dashboard the screen was opened from, as the screen reaches it.
class RecordingDashboard : public ChildListSource {
public:
    explicit RecordingDashboard(const std::string& childJson)
        : child_(readJson<records::ChildProfileWithDevices>(childJson)) {}
    const std::optional<records::ChildProfileWithDevices>& selectedChild() const override { return child_; }
    void loadChildren() override { ++reloads; }
    void childGone() override { ++gone; }

    int reloads = 0;
    int gone = 0;

private:
    std::optional<records::ChildProfileWithDevices> child_;
};

const std::string childPath = "/api/v1/children/c-1";
const std::string logsPath = "/api/v1/devices/d-1/logs";
const std::string childWithDevice = childJson(deviceJson("d-1", "Leo laptop", true, true),
                                              policyJson(false, "blacklist", R"("ads.example")", R"("khan.org")"));

// The status checks of a screen: each one 15 s on, answered and applied.
class StatusChecks {
public:
    StatusChecks(platform::TestRunLoop& loop, ChildDetailViewModel& view)
        : loop_(loop), applied_(&view, &ChildDetailViewModel::devicesChanged) {}
    // True once the next check's answer has been applied.
    bool next() {
        const auto before = applied_.count();
        loop_.advance(15s);
        return loop_.runUntil([&] { return applied_.count() > before; });
    }

private:
    platform::TestRunLoop& loop_;
    QSignalSpy applied_;
};

class ServiceTest : public app::test::SessionTest {
protected:
    ServiceTest() {
        platform::installEnvironment({"en_US", "UTC"});
        EXPECT_TRUE(client::NetworkService::saveToken("token-1"));
    }
    ~ServiceTest() override { platform::resetEnvironment(); }

    std::size_t requestsTo(const std::string& method, const std::string& path) const {
        std::size_t n = 0;
        for (const auto& request : service.requests()) n += request.method == method && request.path() == path;
        return n;
    }
};

// An activity answer that fails or cannot be read is no answer: the list keeps the rows it showed,
// and without rows it says that the activity could not be loaded, never that there was none. One
// entry that cannot be read fails the whole answer of its device, as every record is read whole.
struct FailedActivity {
    const char* name;
    Answer answer;
};
void PrintTo(const FailedActivity& c, std::ostream* os) { *os << c.name; }

const std::string goodLogs = R"({"logs":[)" + logJson(1, "www.tiktok.com", true) + "," +
                             logJson(2, "cdn.khan.org", false) + "]}";

const FailedActivity failedActivities[] = {
    {"AnEntryWithANullDomain",
     json(R"({"logs":[)" + logJson(3, "news.example", false) + "," +
          R"({"id":4,"device_id":"d-1","parent_id":"p-1","domain":null,"query_type":"A","was_blocked":true,)"
          R"("timestamp":"2026-01-01T00:00:00Z"}]})")},
    {"AnEntryWithANumberForADomain",
     json(R"({"logs":[{"id":4,"device_id":"d-1","parent_id":"p-1","domain":12345,"query_type":"A",)"
          R"("was_blocked":false,"timestamp":"2026-01-01T00:00:00Z"}]})")},
    {"AServerError", json(R"({"error":"Database unavailable"})", 500)},
    {"NotJson", Answer{200, {{"Content-Type", "text/html"}}, "<html>Gateway</html>"}},
    {"LogsAsAnObject", json(R"({"logs":{"id":1}})")},
};

// The child's screen in a window, its child answered by the scripted service.
class ShownScreenTest : public ServiceTest {
protected:
    void open(const std::string& child, int devices) {
        service.on("GET", childPath, json(child));
        ASSERT_TRUE(ui.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false")));
        view = ui.screen->property("model").value<ChildDetailViewModel*>();
        ASSERT_TRUE(view);
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view->loadChild();
        // The devices, and the first answer of the activity asked for as they came.
        ASSERT_TRUE(loop.runUntil([&] {
            return view->deviceCount() == devices && !view->recentLogs()->awaitingAnswer();
        })) << "the child never loaded";
        loop.runPending();
    }
    void TearDown() override {
        if (view) view->stopAllTimers();
    }
    // The next poll of the Real-Time list, answered at each of the devices' `logsPaths`.
    void pollAt(const std::vector<std::string>& logsPaths) {
        std::vector<std::size_t> asked;
        for (const auto& path : logsPaths) asked.push_back(requestsTo("GET", path));
        loop.advance(2s);
        ASSERT_TRUE(loop.runUntil([&] {
            for (std::size_t i = 0; i < logsPaths.size(); ++i) {
                if (requestsTo("GET", logsPaths[i]) <= asked[i]) return false;
            }
            return !view->isLoadingRecentLogs();
        })) << "the poll was not answered";
        loop.runPending();
        QCoreApplication::processEvents();
    }

    app::test::QmlHarness ui;
    ChildDetailViewModel* view = nullptr;
};

class FailedActivityTest : public ShownScreenTest, public ::testing::WithParamInterface<FailedActivity> {
protected:
    void SetUp() override { open(childWithDevice, 1); }
    void poll() { pollAt({logsPath}); }
};

TEST_P(FailedActivityTest, AFirstAnswerThatFailsSaysTheActivityCouldNotBeLoaded) {
    service.on("GET", logsPath, GetParam().answer);
    poll();
    EXPECT_EQ(view->recentLogs()->count(), 0);
    EXPECT_TRUE(view->recentLogs()->loadFailed());
    QQuickItem* empty = ui.findVisible("recentEmptyText");
    ASSERT_TRUE(empty) << "the Real-Time card shows no text where its rows would be";
    EXPECT_EQ(empty->property("text").toString(), QStringLiteral("Activity could not be loaded"));

    // The Sites Blocked tab, chosen with the mouse, says the same of its own list.
    ui.tap("tab1");
    ASSERT_EQ(view->selectedTab(), ChildDetailViewModel::Tab::SitesBlocked) << "the tab was not chosen";
    ASSERT_TRUE(loop.runUntil([&] { return !view->isLoadingBlockedLogs() && view->blockedLogs()->loadFailed(); }))
        << "the blocked list's failure was not shown";
    QCoreApplication::processEvents();
    QQuickItem* blockedEmpty = ui.findVisible("emptyText");
    ASSERT_TRUE(blockedEmpty);
    EXPECT_EQ(blockedEmpty->property("text").toString(), QStringLiteral("Activity could not be loaded"));
}

TEST_P(FailedActivityTest, AFailureAfterRowsWereShownKeepsThemUntilAnAnswerComes) {
    service.on("GET", logsPath, json(goodLogs));
    service.on("GET", logsPath, GetParam().answer);
    service.on("GET", logsPath, json(goodLogs));
    poll();
    ASSERT_EQ(view->recentLogs()->count(), 2);
    poll();
    EXPECT_EQ(view->recentLogs()->count(), 2) << "a failed answer took the rows away";
    EXPECT_TRUE(view->recentLogs()->loadFailed());
    EXPECT_TRUE(ui.isShown("recentRow_tiktok.com"));
    EXPECT_FALSE(ui.isShown("recentEmptyText"));
    poll();
    EXPECT_FALSE(view->recentLogs()->loadFailed()) << "an answer that came is still taken for a failure";
    EXPECT_EQ(view->recentLogs()->count(), 2);
}

INSTANTIATE_TEST_SUITE_P(Answers, FailedActivityTest, ::testing::ValuesIn(failedActivities),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServiceTest, AnEmptyAnswerStillSaysNoRecentActivity) {
    service.on("GET", childPath, json(childWithDevice));
    service.on("GET", logsPath, json(R"({"logs":[]})"));
    app::test::QmlHarness ui;
    ASSERT_TRUE(ui.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false")));
    auto* view = ui.screen->property("model").value<ChildDetailViewModel*>();
    ASSERT_TRUE(view);
    view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
    view->loadChild();
    ASSERT_TRUE(loop.runUntil([&] { return view->deviceCount() == 1; }));
    ASSERT_TRUE(loop.runUntil([&] { return requestsTo("GET", logsPath) == 1 && !view->isLoadingRecentLogs(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->recentLogs()->loadFailed());
    EXPECT_EQ(ui.text("recentEmptyText"), QStringLiteral("No recent activity"));
    view->stopAllTimers();
}

// A child with two devices, one of whose activity the service cannot give while the other's comes:
// what came is shown as a part and said to be one, never as the whole of the child's activity; the
// rows the failing device showed before stay; an answer from both devices clears the note.
const std::string secondLogsPath = "/api/v1/devices/d-2/logs";
const std::string childWithTwoDevices =
    childJson(deviceJson("d-1", "Leo laptop", true, true) + "," + deviceJson("d-2", "Leo phone", true, true),
              policyJson(false, "blacklist", "", ""));

// An entry of the second device.
std::string secondDeviceLog(std::int64_t id, const std::string& domain, bool blocked, const std::string& timestamp) {
    auto entry = logJson(id, domain, blocked, timestamp);
    entry.replace(entry.find(R"("device_id":"d-1")"), 17, R"("device_id":"d-2")");
    return entry;
}

class PartialActivityTest : public ShownScreenTest {
protected:
    void open() { ShownScreenTest::open(childWithTwoDevices, 2); }
    void poll() { pollAt({logsPath, secondLogsPath}); }
    QString shownText(const char* name) {
        QQuickItem* item = ui.findVisible(name);
        return item ? item->property("text").toString() : QString();
    }
};

TEST_F(PartialActivityTest, RowsOfTheDevicesThatAnsweredAreSaidToBeAPartAndTheOthersRowsStay) {
    ASSERT_NO_FATAL_FAILURE(open());
    service.on("GET", logsPath, json(R"({"logs":[)" + logJson(1, "www.tiktok.com", true, "2026-01-01T00:00:10Z") + "]}"));
    service.on("GET", logsPath, json(R"({"logs":[)" + logJson(3, "news.example", false, "2026-01-01T00:00:20Z") + "]}"));
    service.on("GET", secondLogsPath,
               json(R"({"logs":[)" + secondDeviceLog(2, "discord.com", false, "2026-01-01T00:00:05Z") + "]}"));
    service.on("GET", secondLogsPath, json(R"({"error":"Log store offline"})", 500));
    service.on("GET", secondLogsPath,
               json(R"({"logs":[)" + secondDeviceLog(2, "discord.com", false, "2026-01-01T00:00:05Z") + "]}"));

    poll();
    ASSERT_TRUE(ui.isShown("recentRow_tiktok.com") && ui.isShown("recentRow_discord.com"))
        << "the first answer of both devices was not shown";
    EXPECT_EQ(shownText("recentPartialNote/partialActivityText"), QString()) << "a whole answer is said to be a part";

    // The second device fails, the first answers with a new site.
    poll();
    EXPECT_EQ(view->recentLogs()->count(), 2);
    EXPECT_TRUE(ui.isShown("recentRow_news.example")) << "the rows that came are not shown";
    EXPECT_TRUE(ui.isShown("recentRow_discord.com")) << "the rows the failing device showed were taken away";
    EXPECT_FALSE(ui.isShown("recentRow_tiktok.com")) << "a row the answering device no longer has stayed";
    EXPECT_EQ(shownText("recentPartialNote/partialActivityText"), QStringLiteral("Some activity could not be loaded"))
        << "a part of the activity is shown as the whole of it";
    EXPECT_EQ(shownText("recentEmptyText"), QString());

    // Both devices answer again: the list is whole, and says nothing more.
    poll();
    EXPECT_TRUE(ui.isShown("recentRow_news.example") && ui.isShown("recentRow_discord.com"));
    EXPECT_EQ(shownText("recentPartialNote/partialActivityText"), QString()) << "a whole answer kept the note";
}

// The Sites tabs, chosen with the mouse, say the same of their own lists: under the rows that came,
// and in place of "none" when none of what came is of the list.
TEST_F(PartialActivityTest, TheSitesTabsSayThatTheirListIsAPart) {
    service.on("GET", logsPath, json(R"({"logs":[)" + logJson(1, "cdn.khan.org", false) + "]}"));
    service.on("GET", secondLogsPath, json(R"({"error":"Log store offline"})", 500));
    ASSERT_NO_FATAL_FAILURE(open());
    poll();
    ASSERT_TRUE(ui.isShown("recentRow_khan.org"));
    EXPECT_EQ(shownText("recentPartialNote/partialActivityText"), QStringLiteral("Some activity could not be loaded"));

    ui.tap("tab1");
    ASSERT_EQ(view->selectedTab(), ChildDetailViewModel::Tab::SitesBlocked) << "the tab was not chosen";
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return !view->isLoadingBlockedLogs() && requestsTo("GET", secondLogsPath) >= 2;
    }));
    loop.runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(shownText("emptyText"), QStringLiteral("Some activity could not be loaded"))
        << "a list that may lack blocked sites says there were none";

    ui.tap("tab2");
    ASSERT_EQ(view->selectedTab(), ChildDetailViewModel::Tab::SitesAllowed) << "the tab was not chosen";
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return !view->isLoadingAllowedLogs() && ui.isShown("siteRow_khan.org");
    })) << "the allowed site that came is not shown";
    EXPECT_EQ(shownText("partialActivityNote/partialActivityText"), QStringLiteral("Some activity could not be loaded"));
}

// A child deleted on another device while its screen is open. Whatever meets the service's "not
// found" first, the 15-second status check or the parent's own action, the dashboard is told, which
// says so and shows the family as it is now, and the screen closes: no "Resource not found", no
// "no longer linked", nothing left polling. A device unlinked elsewhere, its child still there, is
// said so and brings the dashboard up to date.
struct GoneCase {
    const char* name;
    std::function<void(platform::TestRunLoop&, ChildDetailViewModel&)> act;
    // The request the action sends, answered 404.
    const char* method;
    std::string path;
    // The child's answers after the first load.
    Answer childNow;
    bool leaves;
    QString error;  // shown when the screen stays
    int dashboardReloads;
};
void PrintTo(const GoneCase& c, std::ostream* os) { *os << c.name; }

const GoneCase goneCases[] = {
    {"TheStatusCheckFindsTheChildGone", [](platform::TestRunLoop& loop, ChildDetailViewModel&) { loop.advance(15s); }, "GET",
     childPath, json(R"({"error":"Child not found"})", 404), true, {}, 0},
    {"AnAllowSwipeOnAGoneChild",
     [](platform::TestRunLoop&, ChildDetailViewModel& v) { v.allowDomainFromLog(QStringLiteral("evil.example")); }, "POST",
     childPath + "/policy/allow", json(R"({"error":"Child not found"})", 404), true, {}, 0},
    {"ABlockSwipeOnAGoneChild",
     [](platform::TestRunLoop&, ChildDetailViewModel& v) { v.blockDomainFromLog(QStringLiteral("evil.example")); }, "POST",
     childPath + "/policy/block", json(R"({"error":"Child not found"})", 404), true, {}, 0},
    {"AnUnlinkOnAGoneChild",
     [](platform::TestRunLoop&, ChildDetailViewModel& v) {
         v.requestUnlink(QStringLiteral("d-1"));
         v.unlinkDevice();
     },
     "DELETE", childPath + "/devices/d-1", json(R"({"error":"Child not found"})", 404), true, {}, 0},
    {"AnUnlinkOfADeviceUnlinkedElsewhere",
     [](platform::TestRunLoop&, ChildDetailViewModel& v) {
         v.requestUnlink(QStringLiteral("d-1"));
         v.unlinkDevice();
     },
     "DELETE", childPath + "/devices/d-1", json(childJson("", policyJson(false, "blacklist", "", ""))), false,
     QStringLiteral("This device is no longer linked to \u2068Mia\u2069. The list now shows the devices linked at "
                    "present."),
     1},
    {"APolicyNotFoundWhileTheChildIsThere",
     [](platform::TestRunLoop&, ChildDetailViewModel& v) { v.allowDomainFromLog(QStringLiteral("evil.example")); }, "POST",
     childPath + "/policy/allow", json(childWithDevice), false, QStringLiteral("Resource not found"), 0},
};

class GoneTest : public ServiceTest, public ::testing::WithParamInterface<GoneCase> {};

TEST_P(GoneTest, TheScreenSaysOnlyWhatIsSo) {
    const auto& c = GetParam();
    service.on("GET", childPath, json(childWithDevice));
    service.on("GET", childPath, c.childNow);
    if (std::string(c.method) != "GET") service.on(c.method, c.path, json(R"({"error":"Not found"})", 404));
    service.on("GET", logsPath, json(goodLogs));
    RecordingDashboard dashboard(childWithDevice);
    ChildDetailViewModel view;
    view.setDashboard(&dashboard);
    QSignalSpy dismissed(&view, &ChildDetailViewModel::dismissRequested);
    view.loadChild();
    ASSERT_TRUE(loop.runUntil([&] { return view.deviceCount() == 1; })) << "the child never loaded";

    c.act(loop, view);
    ASSERT_TRUE(loop.runUntil([&] { return dismissed.count() > 0 || view.showError(); }))
        << "nothing came of the not-found answer";
    loop.runPending();
    EXPECT_EQ(requestsTo(c.method, c.path) - (std::string(c.method) == "GET" ? 1 : 0), 1u);
    if (c.leaves) {
        EXPECT_EQ(dismissed.count(), 1) << "the screen of a gone child stays open";
        EXPECT_EQ(dashboard.gone, 1) << "the dashboard was not told that the child is gone";
        EXPECT_FALSE(view.showError()) << view.errorMessage().toStdString();
        EXPECT_FALSE(view.hasDeviceStatusTimer());
        EXPECT_FALSE(view.hasTimer(ChildDetailViewModel::ActivityList::recent));
        // Nothing more is asked of the service about the child that is gone.
        const auto asked = requestsTo("GET", childPath);
        loop.advance(30s);
        loop.runPending();
        EXPECT_EQ(requestsTo("GET", childPath), asked);
    } else {
        EXPECT_EQ(dismissed.count(), 0);
        EXPECT_EQ(dashboard.gone, 0);
        EXPECT_TRUE(view.showError());
        EXPECT_EQ(view.errorMessage(), c.error);
    }
    EXPECT_EQ(dashboard.reloads, c.dashboardReloads);
    view.stopAllTimers();
}

INSTANTIATE_TEST_SUITE_P(Answers, GoneTest, ::testing::ValuesIn(goneCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A device unlinked or linked elsewhere, found by the status check: the dashboard, which counts the
// child's devices too, is told once per change of the child's devices, not at every check.
TEST_F(ServiceTest, TheStatusCheckTellsTheDashboardOfEachChangeOfTheDevicesOnce) {
    const std::string twoDevices =
        childJson(deviceJson("d-1", "Leo laptop", true, true) + "," + deviceJson("d-2", "Leo TV", true, false),
                  policyJson(false, "blacklist", "", ""));
    const std::string withNewDevice =
        childJson(deviceJson("d-1", "Leo laptop", true, true) + "," + deviceJson("d-3", "Leo phone", true, true),
                  policyJson(false, "blacklist", "", ""));
    // The first load; a check that finds the devices as they were, though one went offline; a check
    // that finds d-2 gone; one that finds it still gone; one that finds d-3 new.
    service.on("GET", childPath, json(twoDevices));
    service.on("GET", childPath, json(twoDevices.substr(0, twoDevices.find(R"("is_online":false)")) +
                                      R"("is_online":true)" +
                                      twoDevices.substr(twoDevices.find(R"("is_online":false)") + 17)));
    service.on("GET", childPath, json(childWithDevice));
    service.on("GET", childPath, json(childWithDevice));
    service.on("GET", childPath, json(withNewDevice));
    service.on("GET", logsPath, json(goodLogs));
    RecordingDashboard dashboard(twoDevices);
    ChildDetailViewModel view;
    view.setDashboard(&dashboard);
    view.loadChild();
    ASSERT_TRUE(loop.runUntil([&] { return view.deviceCount() == 2; })) << "the child never loaded";

    // Each check, answered and applied.
    StatusChecks checks(loop, view);
    ASSERT_TRUE(checks.next());
    EXPECT_EQ(view.onlineDeviceCount(), 2);
    EXPECT_EQ(dashboard.reloads, 0) << "a check that found the same devices reloaded the dashboard";
    ASSERT_TRUE(checks.next());
    EXPECT_EQ(view.deviceCount(), 1);
    EXPECT_EQ(dashboard.reloads, 1) << "a device gone from the child was not told to the dashboard";
    ASSERT_TRUE(checks.next());
    EXPECT_EQ(dashboard.reloads, 1) << "a device still gone was told to the dashboard again";
    ASSERT_TRUE(checks.next());
    EXPECT_EQ(view.deviceCount(), 2);
    EXPECT_EQ(dashboard.reloads, 2) << "a new device of the child was not told to the dashboard";
    EXPECT_FALSE(view.showError());
    view.stopAllTimers();
}

// Mia as the service has her once another session of the parent changed her: her name, the
// switch (on with "whitelist", as the switch sends it) and both lists, as JSON array items.
std::string miaAtTheService(const std::string& name, bool blocked, const std::string& blockedList,
                            const std::string& allowedList) {
    auto child = childJson(deviceJson("d-1", "Leo laptop", true, true),
                           policyJson(blocked, blocked ? "whitelist" : "blacklist", blockedList, allowedList));
    const std::string mia = R"("name":"Mia")";
    return child.replace(child.find(mia), mia.size(), R"("name":")" + name + "\"");
}

// The row of a site (its base domain) in an activity list; -1 when there is none.
int rowOf(const ActivityListModel& list, const QString& site) {
    for (int row = 0; row < list.count(); ++row) {
        if (list.domainAt(row) == site) return row;
    }
    return -1;
}

// Another session of the parent renames Mia, blocks her internet and moves sites between her
// lists while her screen is open. The next status check shows all of it: the name, the switch,
// both lists and the activity rows' "allowed" marks; it tells the dashboard of the rename and sends
// nothing back. The check after it, which finds a site blocked again, takes the "Now Allowed" mark
// off that site's row on Sites Blocked.
TEST_F(ServiceTest, TheStatusCheckShowsWhatAnotherSessionChanged) {
    using Domains = std::vector<std::string>;
    const auto before = miaAtTheService("Mia", false, R"("ads.example","tiktok.com")", R"("khan.org")");
    service.on("GET", childPath, json(before));
    service.on(
        "GET", childPath,
        json(miaAtTheService("Mia Rose", true, R"("ads.example")", R"("khan.org","tiktok.com","school.example")")));
    service.on(
        "GET", childPath,
        json(miaAtTheService("Mia Rose", true, R"("ads.example","tiktok.com")", R"("khan.org","school.example")")));
    service.on("GET", logsPath, json(goodLogs));
    RecordingDashboard dashboard(before);
    ChildDetailViewModel view;
    view.setDashboard(&dashboard);
    view.loadChild();
    const QString tiktok = QStringLiteral("tiktok.com");
    ASSERT_TRUE(loop.runUntil([&] { return view.deviceCount() == 1 && rowOf(*view.recentLogs(), tiktok) >= 0; }))
        << "Mia and her activity never loaded";
    ASSERT_FALSE(view.recentLogs()->isAlreadyAllowedAt(rowOf(*view.recentLogs(), tiktok)));

    StatusChecks checks(loop, view);
    ASSERT_TRUE(checks.next());
    EXPECT_EQ(view.childName(), QStringLiteral("Mia Rose"));
    EXPECT_EQ(view.deleteTitle(), QStringLiteral("Delete \u2068Mia Rose\u2069?"));
    EXPECT_TRUE(view.isBlocked()) << "the switch reads off while the service blocks Mia's internet";
    EXPECT_EQ(view.blockMode(), "whitelist");
    EXPECT_EQ(view.blockedDomains(), Domains{"ads.example"});
    EXPECT_EQ(view.allowedDomains(), (Domains{"khan.org", "tiktok.com", "school.example"}));
    EXPECT_EQ(view.blockedDomainRows()->count(), 1);
    EXPECT_EQ(view.allowedDomainRows()->count(), 3);
    EXPECT_TRUE(view.recentLogs()->isAlreadyAllowedAt(rowOf(*view.recentLogs(), tiktok)))
        << "the activity row of a site allowed elsewhere does not read as allowed";
    EXPECT_EQ(dashboard.reloads, 1) << "the dashboard behind was not told of the rename";

    // Sites Blocked: the site's row reads "Now Allowed" until a check finds it blocked again.
    view.setSelectedTab(Tab::SitesBlocked);
    ASSERT_TRUE(loop.runUntil([&] { return rowOf(*view.blockedLogs(), tiktok) >= 0; }));
    EXPECT_TRUE(view.blockedLogs()->isAlreadyAllowedAt(rowOf(*view.blockedLogs(), tiktok)));
    ASSERT_TRUE(checks.next());
    EXPECT_FALSE(view.blockedLogs()->isAlreadyAllowedAt(rowOf(*view.blockedLogs(), tiktok)))
        << "a site blocked again elsewhere still reads \"Now Allowed\"";
    EXPECT_EQ(view.blockedDomains(), (Domains{"ads.example", "tiktok.com"}));
    EXPECT_EQ(dashboard.reloads, 1) << "a check that found the same name told the dashboard again";
    EXPECT_EQ(requestsTo("PUT", childPath + "/policy"), 0u) << "the switch the check brought was sent back";
    EXPECT_FALSE(view.showError());
    view.stopAllTimers();
}

// Mia renamed "Mia Rose" in another session while her screen is open: at the next status check
// her title and header read the new name, and "Edit Name", clicked, opens with it, so that "Save"
// cannot quietly put the old name back. A rename that comes while the form is open goes into its
// field until the person types there; what they typed then stays, and "Save" sends it.
TEST_F(ShownScreenTest, EditNameOpensWithTheNameTheStatusCheckBrought) {
    ASSERT_NO_FATAL_FAILURE(open(childWithDevice, 1));
    service.clearScript();
    service.on("GET", logsPath, json(goodLogs));
    service.on("GET", childPath, json(miaAtTheService("Mia Rose", false, R"("ads.example")", R"("khan.org")")));
    service.on("GET", childPath, json(miaAtTheService("Mia R.", false, R"("ads.example")", R"("khan.org")")));
    service.on("GET", childPath, json(miaAtTheService("Mia Rosalind", false, R"("ads.example")", R"("khan.org")")));
    service.on("PUT", childPath,
               json(R"({"id":"c-1","family_id":"f-1","name":"Mia R. Lee","is_active":true,)"
                    R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})"));
    const auto name = [&](const char* item) { return ui.find(item)->property("name").toString(); };
    const auto checked = [&](const QString& childName) {
        loop.advance(15s);
        return loop.runUntil([&] {
            QCoreApplication::processEvents();
            return view->childName() == childName;
        });
    };

    ASSERT_TRUE(checked(QStringLiteral("Mia Rose"))) << "the status check did not bring the new name";
    EXPECT_EQ(name("childDetailView/navigationBarTitle"), QStringLiteral("Mia Rose"));
    EXPECT_EQ(name("childDetailView/childNameText"), QStringLiteral("Mia Rose"));

    ui.tap("childDetailView/editNameButton");
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return ui.isShown("editChildNameView/nameField");
    })) << "Edit Name did not open";
    EXPECT_EQ(ui.text("editChildNameView/nameField"), QStringLiteral("Mia Rose"))
        << "Edit Name opened with the name of before the rename";

    // Renamed again while the form is open and untouched: the field follows.
    ASSERT_TRUE(checked(QStringLiteral("Mia R.")));
    EXPECT_EQ(ui.text("editChildNameView/nameField"), QStringLiteral("Mia R."));
    // The person types; a rename that comes then leaves their text alone.
    ui.type("editChildNameView/nameField", QString());
    ui.press(Qt::Key_End);
    ui.type("editChildNameView/nameField", QStringLiteral(" Lee"));
    ASSERT_EQ(ui.text("editChildNameView/nameField"), QStringLiteral("Mia R. Lee"));
    ASSERT_TRUE(checked(QStringLiteral("Mia Rosalind")));
    EXPECT_EQ(ui.text("editChildNameView/nameField"), QStringLiteral("Mia R. Lee"))
        << "what the person typed was replaced";

    ui.tap("editChildNameView/sheetTrailingButton");
    ASSERT_TRUE(loop.runUntil([&] { return requestsTo("PUT", childPath) == 1; })) << "Save sent nothing";
    for (const auto& request : service.requests()) {
        if (request.method == "PUT" && request.path() == childPath) {
            EXPECT_NE(request.body.find(R"("name":"Mia R. Lee")"), std::string::npos) << request.body;
        }
    }
}

// The dashboard of a signed-in parent in a window, Mia's card clicked with the mouse.
class FromTheDashboardTest : public ServiceTest {
protected:
    FromTheDashboardTest() {
        defaults.set(app::AuthState::tokenTimestampKey, platform::clock().now());
        authState.emplace();
        authState->login("token-1", "p-1", "pat@example.com", "Pat Lee");
    }
    void openMiasScreen() {
        ASSERT_TRUE(ui.show("DeviceListView", "animated: false",
                            {{"authState", QVariant::fromValue(&*authState)},
                             {"appearanceManager", QVariant::fromValue(&appearance)}}));
        dashboard = ui.screen->property("model").value<DeviceListViewModel*>();
        ASSERT_TRUE(dashboard);
        ASSERT_TRUE(loop.runUntil([&] { return ui.isShown("childCard_c-1"); })) << "Mia's card never came";
        ui.tap("childCard_c-1/childArea");
    }
    // Mia's screen, opened so, once her device shows on it.
    void openMiasLoadedScreen() {
        ASSERT_NO_FATAL_FAILURE(openMiasScreen());
        ASSERT_TRUE(loop.runUntil([&] {
            QCoreApplication::processEvents();
            return ui.isShown("childDetailView") && ui.isShown("deviceRow_d-1");
        })) << "Mia's screen did not open with her device";
    }

    std::optional<app::AuthState> authState;
    app::AppearanceManager appearance;
    app::test::QmlHarness ui;
    DeviceListViewModel* dashboard = nullptr;
};

// Texts that say a child has nothing: shown only once the service said so.
const QStringList emptyStates = {
    QStringLiteral("No devices linked yet"),
    QStringLiteral("Link a device to see activity"),
    QStringLiteral("No recent activity"),
    QStringLiteral("No sites allowed yet. Default sites (Norvanta, Microsoft, Apple, Google) are always allowed."),
    QStringLiteral("No blocked sites yet"),
    QStringLiteral("No sites manually allowed yet"),
};

// The texts drawn in `item` and inside it: of every item shown, not hidden or faded out.
void collectShownTexts(QQuickItem* item, QStringList& texts) {
    if (!item->isVisible() || item->opacity() == 0) return;
    const QVariant text = item->property("text");
    if (text.isValid() && !text.toString().isEmpty()) texts.append(text.toString());
    for (QQuickItem* child : item->childItems()) collectShownTexts(child, texts);
}

// The empty states among the texts the window shows, one after the other ("" for none).
std::string shownEmptyStates(app::test::QmlHarness& ui) {
    QCoreApplication::processEvents();
    QStringList texts;
    collectShownTexts(ui.window.contentItem(), texts);
    QStringList shown;
    for (const auto& text : texts) {
        if (emptyStates.contains(text)) shown.append(text);
    }
    return shown.join(QStringLiteral(" | ")).toStdString();
}

// Mia's screen opened while the service fails: while her first load waits the screen says that it
// loads; its failure says that she could not be loaded, with "Try Again", which asks once more, from
// the keyboard (failing again, the focus back on it) and with the mouse (her devices and sites
// come). Never, meanwhile, that she has no devices, no activity or no sites.
TEST_F(FromTheDashboardTest, UntilMiasFirstLoadAnswersHerScreenSaysItLoadsOrCouldNotNeverThatSheHasNothing) {
    Gate gate;
    service.on("GET", "/api/v1/children", json(R"({"children":[)" + childWithDevice + "]}"));
    service.on("GET", childPath, gate.hold(json(R"({"error":"Database unavailable"})", 500)));
    service.on("GET", childPath, json(R"({"error":"Database still unavailable"})", 500));
    service.on("GET", childPath, json(childWithDevice));
    service.on("GET", logsPath, json(goodLogs));
    ASSERT_NO_FATAL_FAILURE(openMiasScreen());
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return ui.isShown("childDetailView") && requestsTo("GET", childPath) == 1;
    })) << "Mia's screen did not open";
    auto* view = ui.find("childDetailView")->property("model").value<ChildDetailViewModel*>();
    ASSERT_TRUE(view);

    // The first load waits.
    EXPECT_TRUE(ui.isShown("childDetailView/childLoading")) << "nothing says that Mia's screen is loading";
    EXPECT_EQ(shownEmptyStates(ui), "") << "while her first load waits";

    // It fails.
    gate.open();
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return ui.isShown("childDetailView/childLoadFailed");
    })) << "nothing says that Mia could not be loaded";
    EXPECT_EQ(ui.text("childLoadFailed/loadFailedTitle"), QStringLiteral("This child could not be loaded"));
    EXPECT_EQ(ui.text("childLoadFailed/loadFailedMessage"), QStringLiteral("Database unavailable"));
    EXPECT_FALSE(ui.isShown("childDetailView/childLoading"));
    EXPECT_FALSE(view->showError()) << "the failure is said twice, the second time over the first";
    EXPECT_EQ(shownEmptyStates(ui), "") << "after her first load failed";

    // "Try Again" from the keyboard: it fails again, and the focus is back on it.
    for (int i = 0; i < 20 && ui.focused() != QStringLiteral("tryAgainButton"); ++i) ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), QStringLiteral("tryAgainButton")) << "Tab never reaches Try Again";
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return requestsTo("GET", childPath) == 2 && ui.isShown("childDetailView/childLoadFailed");
    })) << "Try Again did not ask again, or its failure was not said";
    loop.runPending();
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.text("childLoadFailed/loadFailedMessage"), QStringLiteral("Database still unavailable"));
    EXPECT_EQ(ui.focused(), QStringLiteral("tryAgainButton"));
    EXPECT_EQ(shownEmptyStates(ui), "") << "after Try Again failed";

    // "Try Again" with the mouse: Mia as the service has her.
    ui.tap("childDetailView/childLoadFailed/tryAgainButton");
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return ui.isShown("deviceRow_d-1");
    })) << "Mia's device did not come after Try Again";
    EXPECT_FALSE(ui.isShown("childDetailView/childLoadFailed"));
    EXPECT_TRUE(ui.isShown("removeAllowed_khan.org") && ui.isShown("removeBlocked_ads.example"))
        << "Mia's allowed and blocked sites did not come with her devices";
    EXPECT_FALSE(view->showError());
    view->stopAllTimers();
}

// Mia's device unlinked on another device while her screen is open: the status check finds it gone
// and the dashboard, which still counted it, is brought up to date then, not at its own refresh.
TEST_F(FromTheDashboardTest, ADeviceTheStatusCheckFindsGoneIsGoneFromTheDashboardToo) {
    const std::string miaWithoutDevices = childJson("", policyJson(false, "blacklist", R"("ads.example")", ""));
    service.on("GET", "/api/v1/children", json(R"({"children":[)" + childWithDevice + "]}"));
    service.on("GET", "/api/v1/children", json(R"({"children":[)" + miaWithoutDevices + "]}"));
    service.on("GET", childPath, json(childWithDevice));
    service.on("GET", childPath, json(miaWithoutDevices));
    service.on("GET", logsPath, json(goodLogs));
    ASSERT_NO_FATAL_FAILURE(openMiasLoadedScreen());
    // The pointer that opened her screen goes to the title, so that nothing holds her devices.
    QTest::mouseMove(&ui.window, QPoint(int(ui.window.width()) / 2, 10));
    ASSERT_EQ(dashboard->deviceCount(), 1);
    const auto dashboardLoads = requestsTo("GET", "/api/v1/children");

    // The status check, 15 seconds on: half the dashboard's own 30.
    loop.advance(15s);
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return !ui.isShown("deviceRow_d-1") && ui.isShown("noDevicesText");
    })) << "the status check did not drop the device";
    EXPECT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return requestsTo("GET", "/api/v1/children") > dashboardLoads && dashboard->deviceCount() == 0;
    })) << "the dashboard still counts Mia's device";

    // Back on the dashboard with "Done": Mia's card, with no device.
    ui.tap("childDetailView/sheetLeadingButton");
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return !ui.isShown("childDetailView");
    }));
    EXPECT_EQ(dashboard->deviceCount(), 0);
    EXPECT_EQ(requestsTo("GET", "/api/v1/children"), dashboardLoads + 1) << "one change, one reload";
}

// The whole way, as a parent meets it: Mia's screen opened with a click on her card, Mia deleted on
// another device; the status check finds her gone, the screen closes and the dashboard says so.
TEST_F(FromTheDashboardTest, AChildDeletedElsewhereTakesTheParentBackToTheDashboardThatSaysSo) {
    service.on("GET", "/api/v1/children", json(R"({"children":[)" + childWithDevice + "]}"));
    service.on("GET", childPath, json(childWithDevice));
    service.on("GET", childPath, json(R"({"error":"Child not found"})", 404));
    service.on("GET", logsPath, json(goodLogs));
    ASSERT_NO_FATAL_FAILURE(openMiasLoadedScreen());

    loop.advance(15s);
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return ui.isShown("dashboardNotice/alertBox");
    })) << "nothing said that Mia is gone";
    EXPECT_EQ(ui.text("dashboardNotice/alertMessage"),
              QStringLiteral("This child is no longer in your family. The list now shows your family as it is now."));
    EXPECT_FALSE(dashboard->selectedChild()) << "Mia's screen is still the one selected";
    EXPECT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return !ui.isShown("childDetailView");
    })) << "Mia's screen stayed open over the dashboard";
}

// Mia deleted on another device before her screen's first load came back: her card still stood on
// the dashboard and was clicked. The first load's not-found is the status check's: no alert over
// an empty screen of a child that is gone, the screen closes and the dashboard says so, its list
// brought up to date.
TEST_F(FromTheDashboardTest, AChildFoundGoneAtTheFirstLoadClosesTheScreenAndTheDashboardSaysSo) {
    const std::string theo = R"({"id":"c-2","family_id":"f-1","name":"Theo","is_active":true,)"
                             R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z","devices":[]})";
    service.on("GET", "/api/v1/children", json(R"({"children":[)" + childWithDevice + "," + theo + "]}"));
    service.on("GET", "/api/v1/children", json(R"({"children":[)" + theo + "]}"));
    service.on("GET", childPath, json(R"({"error":"Child not found"})", 404));
    service.on("GET", logsPath, json(goodLogs));
    ASSERT_NO_FATAL_FAILURE(openMiasScreen());

    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return requestsTo("GET", childPath) == 1 && !ui.isShown("childDetailView");
    })) << "Mia's screen stayed open after the service said she is gone"
        << (ui.isShown("childDetailView/errorAlert") ? ", with its own alert" : "");
    ASSERT_TRUE(loop.runUntil([&] {
        QCoreApplication::processEvents();
        return ui.isShown("dashboardNotice/alertBox") && !ui.isShown("childCard_c-1") && ui.isShown("childCard_c-2");
    })) << "the dashboard did not say that Mia is gone, or does not show the family of now";
    EXPECT_EQ(ui.text("dashboardNotice/alertMessage"),
              QStringLiteral("This child is no longer in your family. The list now shows your family as it is now."));
    EXPECT_FALSE(dashboard->selectedChild());
    // Nothing is left asking about her.
    loop.advance(30s);
    loop.runPending();
    EXPECT_EQ(requestsTo("GET", childPath), 1u);
}

}  // namespace
}  // namespace norvanta::parent::test
