// The DNS activity polling of the child detail screen with a counting client on virtual time:
// which list is fetched when, with which window and limit, at most one activity timer, one request
// per list at a time, and answers for a tab or window no longer shown dropped.

#include "ChildrenTestSupport.h"
#include "doubles/LogCapture.h"
#include "parent/children/ChildDetailViewModel.h"

#include <QSignalSpy>

#include <chrono>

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

TEST_F(PollingTest, FirstAppearanceSendsNothingUntilTheDevicesHaveArrivedThenPollsEveryTwoSeconds) {
    view.loadChild();
    // The devices are not known yet: the first fetch empties the list and sends nothing.
    EXPECT_EQ(client.count("getLogs"), 0u);
    EXPECT_FALSE(view.isLoadingRecentLogs());
    EXPECT_TRUE(view.hasTimer(List::recent));
    client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(threeDevices)));
    loop.runPending();
    EXPECT_EQ(client.count("getLogs"), 0u);

    loop.advance(2s);
    ASSERT_EQ(client.count("getLogs"), 1u);
    const RecordedCall& call = client.last("getLogs");
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"d-1", "d-2", "d-3"}));
    EXPECT_EQ(call.seconds, 60);
    EXPECT_EQ(call.limit, 20);
    EXPECT_TRUE(view.isLoadingRecentLogs());
    answerLogs(logJson(1, "a.example.com", false));
    EXPECT_FALSE(view.isLoadingRecentLogs());
    EXPECT_EQ(view.recentLogs()->count(), 1);

    loop.advance(2s);
    EXPECT_EQ(client.count("getLogs"), 2u);
    EXPECT_EQ(activityTimers(), 1);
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

TEST_F(PollingTest, DeviceStatusRefreshReplacesOnlyTheDevicesAndIgnoresFailures) {
    appearWith(deviceJson("d-1"));
    ASSERT_EQ(view.deviceCount(), 1);
    loop.advance(15s);
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1") + "," + deviceJson("d-2", "TV", false, true),
                  policyJson(true, "whitelist", R"("x.com")", ""))));
    loop.runPending();
    EXPECT_EQ(view.deviceCount(), 2);
    EXPECT_EQ(view.onlineDeviceCount(), 2);
    EXPECT_FALSE(view.isBlocked()) << "the status tick never touches the policy";
    EXPECT_TRUE(view.blockedDomains().empty());
    loop.advance(15s);
    client.child.fail(client::NetworkError::notFound());
    loop.runPending();
    EXPECT_EQ(view.deviceCount(), 2);
    EXPECT_FALSE(view.showError());
}

}  // namespace
}  // namespace norvanta::parent::test
