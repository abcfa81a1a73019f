// How a batch of DNS log entries becomes an activity list: the filter by kind, one row per base
// domain (case folded, newest first), the cap; and how the list model takes a new list by key
// (insert, remove, move, change) without ever resetting, so a row's delegate survives a refresh.

#include "ChildScreenRows.h"
#include "ChildrenTestSupport.h"
#include "Patience.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "SessionTestSupport.h"
#include "doubles/QtWarningCapture.h"
#include "parent/children/ActivityListModel.h"
#include "parent/children/ActivityReducer.h"
#include "parent/children/ChildDetailViewModel.h"

#include <QAccessible>
#include <QSignalSpy>

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>

namespace norvanta::parent::test {
namespace {

using Keep = ActivityReducer::Keep;

std::vector<std::string> domainsOf(const std::vector<ActivityRow>& rows) {
    std::vector<std::string> domains;
    for (const auto& row : rows) domains.push_back(row.baseDomain);
    return domains;
}

std::vector<std::int64_t> idsOf(const std::vector<ActivityRow>& rows) {
    std::vector<std::int64_t> ids;
    for (const auto& row : rows) ids.push_back(row.log.id);
    return ids;
}

TEST(ActivityReducerTest, KeepsTheNewestEntryOfEachBaseDomainWhateverItsLetterCase) {
    ActivityReducer reducer;
    const auto rows =
        reducer.reduce(logs(logJson(1, "www.Example.com", false) + "," + logJson(2, "cdn.example.COM", true) + "," +
                            logJson(3, "news.bbc.co.uk", false) + "," + logJson(4, "bbc.co.uk", true)),
                       Keep::all);
    EXPECT_EQ(idsOf(rows), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(domainsOf(rows), (std::vector<std::string>{"example.com", "bbc.co.uk"}));
}

TEST(ActivityReducerTest, SingleLabelNamesCountAsOneSiteAcrossLetterCase) {
    ActivityReducer reducer;
    const auto rows =
        reducer.reduce(logs(logJson(1, "LOCALHOST", false) + "," + logJson(2, "localhost", false)), Keep::all);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].log.id, 1);
    EXPECT_EQ(rows[0].baseDomain, "LOCALHOST") << "shown as stored";
}

TEST(ActivityReducerTest, BlockedAndAllowedListsNeverTakeTheOtherKind) {
    ActivityReducer reducer;
    const auto batch = logs(logJson(1, "a.com", true) + "," + logJson(2, "b.com", false) + "," +
                            logJson(3, "a.com", false) + "," + logJson(4, "c.com", true));
    EXPECT_EQ(idsOf(reducer.reduce(batch, Keep::blocked)), (std::vector<std::int64_t>{1, 4}));
    // The allowed entry of a.com stands although a blocked one of the same site came first.
    EXPECT_EQ(idsOf(reducer.reduce(batch, Keep::allowed)), (std::vector<std::int64_t>{2, 3}));
}

TEST(ActivityReducerTest, RecentActivityKeepsTheTenNewestOfTwelveSites) {
    ActivityReducer reducer;
    std::string entries;
    for (int i = 0; i < 12; ++i) {
        entries += (i ? "," : "") + logJson(i, "site" + std::to_string(i) + ".com", false);
        entries += "," + logJson(100 + i, "www.site" + std::to_string(i) + ".com", false);
    }
    const auto rows = reducer.reduce(logs(entries), Keep::all, 10);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows.front().baseDomain, "site0.com");
    EXPECT_EQ(rows.back().baseDomain, "site9.com");
    EXPECT_EQ(rows.back().log.id, 9);
}

// An answer that lacks a device's entries keeps what that device showed before, and only that.
TEST(ActivityReducerTest, AnAnswerLackingADeviceKeepsThatDevicesRowsNewestFirstWithinTheCap) {
    ActivityReducer reducer;
    const auto onDevice = [](std::string entry, const std::string& device) {
        entry.replace(entry.find(R"("device_id":"d-1")"), 17, R"("device_id":")" + device + "\"");
        return entry;
    };
    const auto before = reducer.reduce(
        logs(onDevice(logJson(1, "discord.com", false, "2026-01-01T00:00:30Z"), "d-2") + "," +
             logJson(2, "tiktok.com", true, "2026-01-01T00:00:20Z") + "," +
             onDevice(logJson(3, "news.example", false, "2026-01-01T00:00:10Z"), "d-2") + "," +
             onDevice(logJson(4, "gone.example", false, "2026-01-01T00:00:05Z"), "d-3")),
        Keep::all);
    const auto came = reducer.reduce(logs(logJson(5, "khan.org", false, "2026-01-01T00:00:40Z") + "," +
                                          logJson(6, "www.news.example", false, "2026-01-01T00:00:01Z")),
                                     Keep::all);
    // d-2 is missing: its discord.com stays, in time order; its news.example came anew from d-1
    // and keeps the new row; d-1's tiktok.com did not come again and d-3 answered: both go.
    EXPECT_EQ(idsOf(ActivityReducer::keepMissing(came, before, {"d-2"})), (std::vector<std::int64_t>{5, 1, 6}));
    EXPECT_EQ(idsOf(ActivityReducer::keepMissing(came, before, {"d-2"}, 2)), (std::vector<std::int64_t>{5, 1}));
    EXPECT_EQ(idsOf(ActivityReducer::keepMissing(came, before, {"d-9"})), (std::vector<std::int64_t>{5, 6}));
}

TEST(ActivityReducerTest, RememberedNamesGiveTheSameRowsOnTheNextBatch) {
    ActivityReducer reducer;
    const auto batch = logs(logJson(1, "A.Example.com", false) + "," + logJson(2, "b.example.com", false));
    const auto first = reducer.reduce(batch, Keep::all);
    const auto second = reducer.reduce(batch, Keep::all);
    EXPECT_EQ(idsOf(first), idsOf(second));
    EXPECT_EQ(domainsOf(second), (std::vector<std::string>{"example.com"}));
}

class ActivityListModelTest : public ::testing::Test {
protected:
    void apply(const std::string& entries, std::vector<std::string> allowed = {}) {
        model.apply(reducer.reduce(logs(entries), Keep::all), allowed);
    }
    std::vector<QString> domains() const {
        std::vector<QString> list;
        for (int i = 0; i < model.count(); ++i) list.push_back(model.domainAt(i));
        return list;
    }

    ActivityReducer reducer;
    ActivityListModel model;
};

TEST_F(ActivityListModelTest, ANewerEntryForAShownSiteChangesTheRowInPlaceNeverResetting) {
    apply(logJson(1, "a.com", false) + "," + logJson(2, "b.com", false) + "," + logJson(3, "c.com", false));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // b.com was looked up again and is newest now; c.com is gone; d.com is new.
    apply(logJson(7, "b.com", false) + "," + logJson(8, "d.com", false) + "," + logJson(1, "a.com", false));
    EXPECT_EQ(domains(), (std::vector<QString>{"b.com", "d.com", "a.com"}));
    EXPECT_EQ(model.idAt(0), 7);
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed.count(), 1) << "only b.com's values changed";
}

TEST_F(ActivityListModelTest, APersistentIndexFollowsItsSiteThroughARefresh) {
    apply(logJson(1, "a.com", false) + "," + logJson(2, "b.com", false));
    const QPersistentModelIndex swiped(model.index(1));
    apply(logJson(5, "c.com", false) + "," + logJson(6, "b.com", false) + "," + logJson(1, "a.com", false));
    ASSERT_TRUE(swiped.isValid());
    EXPECT_EQ(swiped.row(), 1);
    EXPECT_EQ(model.data(swiped, model.role("domain")).toString(), "b.com");
}

TEST_F(ActivityListModelTest, TheAllowedMarkFollowsTheAllowedListWithoutLetterCase) {
    apply(logJson(1, "www.youtube.com", true) + "," + logJson(2, "a.com", false), {"YouTube.com"});
    EXPECT_TRUE(model.isAlreadyAllowedAt(0));
    EXPECT_FALSE(model.isAlreadyAllowedAt(1));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.updateAllowed({"a.com"});
    EXPECT_FALSE(model.isAlreadyAllowedAt(0));
    EXPECT_TRUE(model.isAlreadyAllowedAt(1));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(isDomainInList({"www.a.com", " a.com"}, "a.com")) << "whole texts, no trimming";
}

// An allowed entry counts for the rows of its site however the entry was written, as DNS and the
// filter read it: letter case and the trailing dot of a fully qualified name make no other name;
// anything else does.
struct AllowedEntryCase {
    const char* name;
    std::string entry;  // on the allowed list
    std::string query;  // what the device looked up
    bool allowed;
};
void PrintTo(const AllowedEntryCase& c, std::ostream* os) { *os << c.name; }

class AllowedEntryTest : public ::testing::TestWithParam<AllowedEntryCase> {};

TEST_P(AllowedEntryTest, TheRowOfTheQueryIsMarkedAllowedExactlyWhenTheEntryNamesItsSite) {
    const auto& c = GetParam();
    ActivityReducer reducer;
    ActivityListModel model;
    model.apply(reducer.reduce(logs(logJson(1, c.query, true)), Keep::all), {"other.example", c.entry});
    ASSERT_EQ(model.count(), 1);
    EXPECT_EQ(model.isAlreadyAllowedAt(0), c.allowed) << "row " << model.domainAt(0).toStdString();
    // Marked anew when the list changes, by the same rule.
    model.updateAllowed({});
    model.updateAllowed({c.entry});
    EXPECT_EQ(model.isAlreadyAllowedAt(0), c.allowed);
    EXPECT_EQ(isDomainInList({c.entry}, model.domainAt(0).toStdString()), c.allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, AllowedEntryTest,
    ::testing::Values(AllowedEntryCase{"CapitalLetters", "KHANACADEMY.ORG", "www.khanacademy.org", true},
                      AllowedEntryCase{"TrailingDot", "example.com.", "www.example.com", true},
                      AllowedEntryCase{"TrailingDotAndCapitals", "Example.COM.", "cdn.example.com", true},
                      AllowedEntryCase{"TrailingDotUnderACountry", "bbc.co.uk.", "news.bbc.co.uk", true},
                      AllowedEntryCase{"NonAsciiCapitals", "ПРИМЕР.РФ.", "почта.пример.рф", true},
                      AllowedEntryCase{"TwoTrailingDotsNameNothing", "example.com..", "www.example.com", false},
                      AllowedEntryCase{"ABlankBeforeIsKept", " example.com", "www.example.com", false},
                      AllowedEntryCase{"ASubDomainIsNotItsSite", "www.example.com", "www.example.com", false},
                      AllowedEntryCase{"ALookAlikeIsAnotherSite", "example.com", "example.com.evil.example",
                                       false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ActivityListModelTest, NewSitesSideBySideArriveInOneInsertion) {
    apply(logJson(1, "a.com", false));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    apply(logJson(4, "d.com", false) + "," + logJson(3, "c.com", false) + "," + logJson(2, "b.com", false) + "," +
          logJson(1, "a.com", false));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 2);
    EXPECT_EQ(domains(), (std::vector<QString>{"d.com", "c.com", "b.com", "a.com"}));
}

TEST_F(ActivityListModelTest, AnEmptyBatchRemovesEveryRow) {
    apply(logJson(1, "a.com", false) + "," + logJson(2, "b.com", false));
    QSignalSpy count(&model, &KeyedListModel::countChanged);
    apply("");
    EXPECT_EQ(model.count(), 0);
    EXPECT_EQ(count.count(), 1);
}

// What an activity list says in place of rows, in both places that show one: the Real-Time tab's
// recent activity and the Sites Blocked card. Each state a list can be in without rows is brought
// about by the service's own answers (and a pointer resting on the list, which holds it), and both
// places say the same words for it (the list's own words for "none" apart); a failure or a part of
// the activity never reads as "none", nor does activity that waits to be shown.

using norvanta::testing::Answer;
using norvanta::testing::RecordedRequest;

Answer jsonAnswer(const std::string& body, int status = 200) {
    return Answer{status, {{"Content-Type", "application/json"}}, body};
}

// An answer the service holds back until the test lets it go, so that what the screen shows
// meanwhile can be read.
class HeldBackAnswer {
public:
    explicit HeldBackAnswer(Answer answer) : answer_(std::move(answer)), released_(promise_.get_future().share()) {}
    ~HeldBackAnswer() { release(); }
    norvanta::testing::Handler handler() const {
        return [answer = answer_, released = released_](const RecordedRequest&) {
            released.wait_for(std::chrono::seconds(60));
            return answer;
        };
    }
    void release() {
        std::call_once(once_, [this] { promise_.set_value(); });
    }

private:
    Answer answer_;
    std::promise<void> promise_;
    std::shared_future<void> released_;
    std::once_flag once_;
};

// What the service answers at one path from now on; the test may change it between requests.
class ChangingAnswer {
public:
    explicit ChangingAnswer(Answer answer) { set(std::move(answer)); }
    void set(Answer answer) {
        set([answer = std::move(answer)](const RecordedRequest&) { return answer; });
    }
    void set(norvanta::testing::Handler handler) {
        const std::lock_guard lock(state_->mutex);
        state_->now = std::move(handler);
    }
    norvanta::testing::Handler handler() const {
        return [state = state_](const RecordedRequest& request) {
            norvanta::testing::Handler now;
            {
                const std::lock_guard lock(state->mutex);
                now = state->now;
            }
            return now(request);
        };
    }

private:
    struct State {
        std::mutex mutex;
        norvanta::testing::Handler now;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

const std::string childPath = "/api/v1/children/c-1";
const std::string firstLogs = "/api/v1/devices/d-1/logs";
const std::string secondLogs = "/api/v1/devices/d-2/logs";
const std::string noLogs = R"({"logs":[]})";
const std::string failure = R"({"error":"Log store offline"})";

struct Place {
    const char* name;
    const char* tab;  // the tab chosen with the mouse, or none for the Real-Time tab the screen opens on
    const char* box;
    std::string none;  // the list's own words for a window without activity
};
void PrintTo(const Place& place, std::ostream* os) { *os << place.name; }

const Place places[] = {
    {"RealTime", nullptr, "recentActivityBox", "No recent activity"},
    {"SitesBlocked", "tab1", "activityEmptyState", "No sites blocked"},
};

class ActivityStateTest;

struct StateCase {
    const char* name;
    // Scripts the service and brings the list on screen to its state.
    void (*bring)(ActivityStateTest&);
    std::string says;  // empty: the list's own words for "none"
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class ActivityStateTest : public app::test::SessionTest,
                          public ::testing::WithParamInterface<std::tuple<StateCase, Place>> {
public:
    using SessionTest::loop;
    using SessionTest::runUntil;
    using SessionTest::service;

    ActivityStateTest() {
        platform::installEnvironment({"en_US", "UTC"});
        EXPECT_TRUE(client::NetworkService::saveToken("token-1"));
    }
    ~ActivityStateTest() override { platform::resetEnvironment(); }
    void TearDown() override {
        heldBack.release();
        if (view) view->stopAllTimers();
    }

    const Place& place() const { return std::get<1>(GetParam()); }
    ActivityListModel* list() const { return place().tab ? view->blockedLogs() : view->recentLogs(); }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t n = 0;
        for (const auto& request : service.requests()) n += request.path() == path;
        return n;
    }
    void settle() { settleWindow(loop, ui.window); }

    // The screen, opened on a child with `deviceIds` whose first device's activity the service
    // answers with `answer` (an Answer or a Handler), showing the place's list.
    template <class Scripted>
    void open(const std::vector<std::string>& deviceIds, Scripted answer) {
        child.set(jsonAnswer(childJson(devices(deviceIds))));
        service.on("GET", childPath, child.handler());
        firstDevice.set(std::move(answer));
        service.on("GET", firstLogs, firstDevice.handler());
        ASSERT_TRUE(ui.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false")));
        view = ui.screen->property("model").value<ChildDetailViewModel*>();
        ASSERT_TRUE(view);
        // The pointer rests on the screen's bar, where it holds nothing.
        QTest::mouseMove(&ui.window, QPoint(int(ui.window.width()) / 2, 10));
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view->loadChild();
        ASSERT_TRUE(runUntil([&] { return view->loadState() == ChildDetailViewModel::LoadState::Loaded; })) << "no child";
        settle();
        if (place().tab) {
            ui.tap(place().tab);
            ASSERT_EQ(view->selectedTab(), ChildDetailViewModel::Tab::SitesBlocked) << "the tab was not chosen";
            settle();
        }
    }
    // Runs until the list on screen has had an answer: rows, none, or a failure.
    void answered() {
        ASSERT_TRUE(runUntil([&] { return !list()->awaitingAnswer(); })) << "the list's activity never came";
        settle();
    }
    // Rests the pointer on the place's box, which holds the list still.
    void holdTheList() {
        QQuickItem* box = ui.findVisible(place().box);
        ASSERT_TRUE(box);
        QTest::mouseMove(&ui.window, sceneCentre(box).toPoint());
        settle();
        ASSERT_TRUE(view->rowsHeld()) << "the pointer on the list does not hold it";
    }
    // The next poll of the held list brings a site, which waits.
    void aSiteWaits() {
        firstDevice.set(jsonAnswer(R"({"logs":[)" + logJson(7, "www.tiktok.com", true) + "]}"));
        const std::size_t asked = requestsTo(firstLogs);
        loop.advance(std::chrono::seconds(2));
        ASSERT_TRUE(runUntil([&] { return requestsTo(firstLogs) > asked && list()->waitingChanges() > 0; }))
            << "the site did not come to wait";
        settle();
    }
    // The words drawn in the place's box, in the order of its items (a symbol's glyph is no word).
    std::vector<std::string> words() {
        settle();
        std::vector<std::string> found;
        collectWords(ui.findVisible(place().box), found);
        return found;
    }
    static void collectWords(QQuickItem* item, std::vector<std::string>& found) {
        if (!item || !item->isVisible() || item->opacity() == 0) return;
        if (QLatin1String(item->metaObject()->className()).startsWith(QLatin1String("SymbolIcon"))) return;
        if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty())
            found.push_back(item->property("text").toString().toStdString());
        for (QQuickItem* child : item->childItems()) collectWords(child, found);
    }

    app::test::QmlHarness ui;
    ChildDetailViewModel* view = nullptr;
    HeldBackAnswer heldBack{jsonAnswer(noLogs)};
    ChangingAnswer child{jsonAnswer(childJson(""))};
    ChangingAnswer firstDevice{jsonAnswer(noLogs)};
};

TEST_P(ActivityStateTest, WithoutRowsTheBoxSaysWhatTheListIsIn) {
    const StateCase& c = std::get<0>(GetParam());
    c.bring(*this);
    if (HasFatalFailure()) return;
    ASSERT_EQ(list()->count(), 0) << "the list shows rows";
    const auto said = words();
    ASSERT_FALSE(said.empty()) << place().box << " says nothing";
    EXPECT_EQ(said.front(), c.says.empty() ? place().none : c.says);
}

const StateCase stateCases[] = {
    {"NoDevice", [](ActivityStateTest& t) { t.open({}, jsonAnswer(noLogs)); }, "Link a device to see activity"},
    {"FirstAnswerAwaited",
     [](ActivityStateTest& t) {
         t.open({"d-1"}, t.heldBack.handler());
         ASSERT_TRUE(t.runUntil([&] { return t.requestsTo(firstLogs) > 0; }));
         t.settle();
     },
     "Loading..."},
    {"NoActivity",
     [](ActivityStateTest& t) {
         t.open({"d-1"}, jsonAnswer(noLogs));
         t.answered();
     },
     ""},
    {"AFailure",
     [](ActivityStateTest& t) {
         t.open({"d-1"}, jsonAnswer(failure, 500));
         t.answered();
     },
     "Activity could not be loaded"},
    {"ActivityWaitsBehindTheHold",
     [](ActivityStateTest& t) {
         t.open({"d-1"}, jsonAnswer(noLogs));
         t.answered();
         t.holdTheList();
         t.aSiteWaits();
     },
     "New activity waits to be shown"},
    // While a site waits, the 15-second check brings a second device: the list is asked again, and
    // the site that waits is still there to be shown.
    {"ActivityWaitsWhileANewDeviceIsAsked",
     [](ActivityStateTest& t) {
         t.open({"d-1"}, jsonAnswer(noLogs));
         t.answered();
         t.holdTheList();
         t.aSiteWaits();
         t.child.set(jsonAnswer(childJson(devices({"d-1", "d-2"}))));
         t.service.on("GET", secondLogs, t.heldBack.handler());
         t.loop.advance(std::chrono::seconds(15));
         ASSERT_TRUE(t.runUntil([&] { return t.requestsTo(secondLogs) > 0 && t.list()->awaitingAnswer(); }))
             << "the new device's activity was not asked for";
         t.settle();
     },
     "New activity waits to be shown"},
};

const StateCase sitesStateCases[] = {
    // One device answers with a site the filter let through, the other fails: none of what came is
    // of the Sites Blocked list, and what did not come is unknown. The recent activity takes every
    // entry that comes: a part of it is never empty.
    {"APartNoneOfThisList",
     [](ActivityStateTest& t) {
         t.service.on("GET", secondLogs, jsonAnswer(failure, 500));
         t.open({"d-1", "d-2"}, jsonAnswer(R"({"logs":[)" + logJson(3, "cdn.khan.org", false) + "]}"));
         t.answered();
     },
     "Some activity could not be loaded"},
};

std::string stateCaseName(const ::testing::TestParamInfo<std::tuple<StateCase, Place>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}
INSTANTIATE_TEST_SUITE_P(States, ActivityStateTest,
                         ::testing::Combine(::testing::ValuesIn(stateCases), ::testing::ValuesIn(places)), stateCaseName);
INSTANTIATE_TEST_SUITE_P(SitesStates, ActivityStateTest,
                         ::testing::Combine(::testing::ValuesIn(sitesStateCases), ::testing::Values(places[1])),
                         stateCaseName);

// A domain drawn in a row shows the site it names: its registrable part stays whole however long
// what stands before it, and what gives way to the room is the middle of that, never the site.
// Looked at in a real window, at a phone's width and a tablet's.
struct DomainRowCase {
    const char* name;
    ChildDetailViewModel::Tab tab;
    std::string allowed;  // the allowed list, as JSON array items
    std::string blocked;  // the blocked list, as JSON array items
    std::string visited;  // a site the device looked up
    std::string text;     // the domain's text item
    std::string domain;   // what the row is to show
    std::string site;     // its end, to be seen whole
};
void PrintTo(const DomainRowCase& c, std::ostream* os) { *os << c.name; }

const std::string lookAlike = "accounts.google.com.secure-login-verify-session-0042.evil.example";
const std::string longSite = "secure-login-verify-session-0042-accounts-google-com.example";

class DomainRowTest : public ChildScreenTest,
                      public ::testing::WithParamInterface<std::tuple<DomainRowCase, int>> {
protected:
    // Shows the child's screen `width` wide on the case's tab, with the case's lists and visit, and
    // finds the case's domain text once it is laid out.
    QQuickItem* show(const DomainRowCase& c, int width) {
        using namespace std::chrono_literals;
        if (!ui.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false"), {}, width, 844)) return nullptr;
        view = ui.screen->property("model").value<ChildDetailViewModel*>();
        if (!view) return nullptr;
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view->setSelectedTab(c.tab);
        view->loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1"), policyJson(false, "blacklist", c.blocked, c.allowed))));
        loop.runPending();
        loop.advance(2s);
        client.logs.answer(logs(logJson(1, c.visited, false)));
        loop.runPending();
        // The lists make their rows as the window draws them.
        QQuickItem* text = nullptr;
        if (!QTest::qWaitFor([&] { return (text = ui.findVisible(c.text.c_str())) != nullptr; }, norvanta::testing::patienceMs)) {
            ADD_FAILURE() << c.text << " is not shown";
            return nullptr;
        }
        if (!QTest::qWaitFor([&] { return text->width() > 0; }, norvanta::testing::patienceMs)) {
            ADD_FAILURE() << c.text << " is never laid out";
            return nullptr;
        }
        QCoreApplication::processEvents();
        return text;
    }
    void TearDown() override {
        if (view) view->stopAllTimers();
    }

    app::test::QmlHarness ui;
    ChildDetailViewModel* view = nullptr;
};

TEST_P(DomainRowTest, TheSitesOwnNameIsDrawnWhole) {
    const auto& [c, width] = GetParam();
    QQuickItem* text = show(c, width);
    ASSERT_TRUE(text);

    const QString shown = text->property("text").toString().remove(QChar(0x200E));
    const QString domain = QString::fromStdString(c.domain);
    const QString site = QString::fromStdString(c.site);
    EXPECT_FALSE(text->property("truncated").toBool()) << "the line is cut off where it is drawn: " << shown.toStdString();
    EXPECT_LE(text->property("contentWidth").toReal(), text->width() + 1) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(site)) << "\"" << shown.toStdString() << "\" does not end with " << c.site;
    if (shown != domain) {
        // What gave way is inside: the domain's start is still there to read.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_EQ(shown.left(4), domain.left(4)) << shown.toStdString();
    }
    EXPECT_EQ(text->property("lineCount").toInt(), 1);
    QQuickItem* row = text;
    while (row && !row->objectName().startsWith(QStringLiteral("permanentRow_")) &&
           !row->objectName().startsWith(QStringLiteral("siteRow_")) &&
           !row->objectName().startsWith(QStringLiteral("recentRow_")))
        row = row->parentItem();
    // A row of the Real-Time lists is read by its domain's own text.
    if (!row)
        row = text;
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(row)->text(QAccessible::Name).contains(domain))
        << "assistive tools do not hear the whole domain";
}

const DomainRowCase domainRows[] = {
    {"AnAllowedLookAlike", ChildDetailViewModel::Tab::SitesAllowed, "\"" + lookAlike + "\"", "", "a.example",
     "permanentAllowedBox/permanentDomain", lookAlike, "evil.example"},
    {"AVisitedSiteWithALongName", ChildDetailViewModel::Tab::SitesAllowed, "", "", "www." + longSite,
     "siteRow_" + longSite + "/rowDomain", longSite,
     ".example"},
    {"ARecentSiteWithALongName", ChildDetailViewModel::Tab::RealTime, "", "", "cdn." + longSite,
     "recentActivityBox/rowDomain", longSite, ".example"},
    {"AnAllowedLookAlikeOnRealTime", ChildDetailViewModel::Tab::RealTime, "\"" + lookAlike + "\"", "", "a.example",
     "allowedDomainText", lookAlike, "evil.example"},
    {"ABlockedLookAlikeOnRealTime", ChildDetailViewModel::Tab::RealTime, "", "\"" + lookAlike + "\"", "a.example",
     "blockedDomainText", lookAlike, "evil.example"},
};

INSTANTIATE_TEST_SUITE_P(Rows, DomainRowTest, ::testing::Combine(::testing::ValuesIn(domainRows), ::testing::Values(390, 1024)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// A domain of one letter under 300 combining marks is one character drawn ever taller. Every place
// that draws a domain settles on it at once: working out what fits the room must not change the
// room, which Qt would report as a binding loop (and settle by chance).
std::string stackedMarks() {
    std::string domain = "e";
    for (int i = 0; i < 300; ++i) domain += "\u0301";
    return domain;
}
const std::string stacked = stackedMarks();
const std::string stackedItem = "\"" + stacked + "\"";

class StackedMarksTest : public DomainRowTest {};

TEST_P(StackedMarksTest, ADomainOfStackedMarksIsDrawnWithoutABindingLoop) {
    const auto& [c, width] = GetParam();
    platform::QtWarningCapture warnings;
    ASSERT_TRUE(show(c, width));
    // And drawn again at another width (the rows may be made anew).
    ui.window.resize(width + 37, 844);
    ui.screen->setWidth(width + 37);
    QQuickItem* text = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (text = ui.findVisible(c.text.c_str())) != nullptr && text->width() > 0; },
                                norvanta::testing::patienceMs));
    EXPECT_EQ(warnings.containing(QStringLiteral("Binding loop")).join(QLatin1Char('\n')).toStdString(), "") << c.text;
    EXPECT_TRUE(text->property("text").toString().endsWith(QString::fromStdString(stacked).right(4)))
        << "the domain is not drawn";
}

const DomainRowCase stackedRows[] = {
    {"ARecentSite", ChildDetailViewModel::Tab::RealTime, "", "", stacked, "recentActivityBox/rowDomain", stacked, ""},
    {"AnAllowedSiteOnRealTime", ChildDetailViewModel::Tab::RealTime, stackedItem, "", "a.example", "allowedDomainText",
     stacked, ""},
    {"ABlockedSiteOnRealTime", ChildDetailViewModel::Tab::RealTime, "", stackedItem, "a.example", "blockedDomainText",
     stacked, ""},
    {"AVisitedSiteOnSitesAllowed", ChildDetailViewModel::Tab::SitesAllowed, "", "", stacked, "sitesAllowedTab/rowDomain",
     stacked, ""},
    {"AnAllowedSiteOnSitesAllowed", ChildDetailViewModel::Tab::SitesAllowed, stackedItem, "", "a.example",
     "permanentAllowedBox/permanentDomain", stacked, ""},
};

INSTANTIATE_TEST_SUITE_P(Places, StackedMarksTest,
                         ::testing::Combine(::testing::ValuesIn(stackedRows), ::testing::Values(390, 1024)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace norvanta::parent::test
