// The child screen's lists that update by themselves (the devices every 15 seconds, the activity of
// each tab every 2 seconds) operated with real mouse events while new rows arrive: a row never
// moves under a pointer that rests on the screen or presses in it, nor under the keyboard focus,
// so that an allow, a block, a removal or an unlink goes to the row the person aimed at; and what
// arrived meanwhile comes in once the pointer has left.

#include "ChildScreenFixture.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "parent/children/ChildDetailViewModel.h"
#include "qt/ItemWindow.h"

#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QWindow>

#include <chrono>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

class RowsHoldStillTest : public ChildScreenFixture {
public:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(open(windowSize(), Shown::alone));
        // The Real-Time activity, asked for as the devices came: none yet.
        ASSERT_EQ(client.logs.size(), 1u);
        client.logs.answer(logs(""));
        settle();
    }
    virtual QSize windowSize() const { return {390, 844}; }

    // The tab at `tab`, chosen with the mouse, showing the activity `json` at once.
    void openTab(const char* tab, const std::string& json) {
        harness.tap(tab);
        settle();
        tabShows(tab, json);
    }

    QQuickItem* reach(const char* name) { return test::reach(harness, name); }
    void hover(const QPointF& at) {
        QTest::mouseMove(&harness.window, at.toPoint());
        settle();
    }
    void press(const QPointF& at) {
        QTest::mousePress(&harness.window, Qt::LeftButton, {}, at.toPoint());
        settle();
    }
    void moveBy(const QPointF& from, const QPointF& by) {
        movePressed(harness.window, from, by);
        settle();
    }
    void release(const QPointF& at) {
        QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, at.toPoint());
        settle();
    }
};

// What arrives while the person aims.
enum class Arrival { newEntryWhileHovering, reorderWhileHovering, newEntryMidGesture };

void PrintTo(Arrival arrival, std::ostream* os) {
    switch (arrival) {
    case Arrival::newEntryWhileHovering: *os << "NewEntryWhileHovering"; break;
    case Arrival::reorderWhileHovering: *os << "ReorderWhileHovering"; break;
    case Arrival::newEntryMidGesture: *os << "NewEntryMidGesture"; break;
    }
}

// One list that updates by itself: how it is put on screen, the row aimed at, the gesture on it
// (a drag by `drag`, or a click on `clickTarget` inside the row), what a new entry and a reload
// that reorders bring (each would put another row where the aimed one stands), and the request the
// gesture must send.
struct LiveList {
    const char* name;
    void (*show)(RowsHoldStillTest&);
    const char* aimedRow;
    QPointF drag;
    const char* clickTarget;
    void (*bringNewEntry)(RowsHoldStillTest&);
    void (*bringReorder)(RowsHoldStillTest&);
    const KeyedListModel* (*model)(RowsHoldStillTest&);
    // The keys the list shows once everything that arrived has come in, for each arrival.
    std::vector<std::string> keysAfterNewEntry;
    std::vector<std::string> keysAfterReorder;
    const char* operation;
    std::string argument;
};
void PrintTo(const LiveList& l, std::ostream* os) { *os << l.name; }

const std::vector<std::string> visits = {"youtube.com", "reddit.com"};
const std::vector<std::string> visitsWithNewEntry = {"tiktok.com", "youtube.com", "reddit.com"};
const std::vector<std::string> visitsReordered = {"reddit.com", "youtube.com"};

// Mia's sites as the service answers them: the allowed and the blocked ones given, or those she
// was opened with.
std::string sitesOfMia(const std::string& allowed, const std::string& blocked) {
    return policyJson(false, "blacklist", blocked.empty() ? R"("blocked-1.com","blocked-2.com")" : blocked,
                      allowed.empty() ? R"("a.com","b.com")" : allowed);
}

void showRealTime(RowsHoldStillTest& t) {
    t.poll(entries(visits, false, 1));
    t.moveAway();
}

const LiveList liveLists[] = {
    // Two polls: the latest one is what comes in.
    {"RecentActivity", showRealTime, "recentRow_reddit.com", {120, 0}, nullptr,
     [](RowsHoldStillTest& t) {
         t.poll(entries({"news.example", "youtube.com", "reddit.com"}, false, 5));
         t.poll(entries(visitsWithNewEntry, false, 10));
     },
     [](RowsHoldStillTest& t) { t.poll(entries(visitsReordered, false, 10)); },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->recentLogs(); }, visitsWithNewEntry,
     visitsReordered, "allowChildDomain", "reddit.com"},
    {"BlockedSites", [](RowsHoldStillTest& t) { t.openTab("tab1", entries(visits, true, 1)); }, "siteRow_reddit.com",
     {120, 0}, nullptr, [](RowsHoldStillTest& t) { t.poll(entries(visitsWithNewEntry, true, 10)); },
     [](RowsHoldStillTest& t) { t.poll(entries(visitsReordered, true, 10)); },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->blockedLogs(); }, visitsWithNewEntry,
     visitsReordered, "allowChildDomain", "reddit.com"},
    {"SitesVisited", [](RowsHoldStillTest& t) { t.openTab("tab2", entries(visits, false, 1)); }, "siteRow_reddit.com",
     {120, 0}, nullptr, [](RowsHoldStillTest& t) { t.poll(entries(visitsWithNewEntry, false, 10)); },
     [](RowsHoldStillTest& t) { t.poll(entries(visitsReordered, false, 10)); },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->allowedLogs(); }, visitsWithNewEntry,
     visitsReordered, "blockChildDomain", "reddit.com"},
    // Below the visited sites: a site that arrives moves the whole allowed list down.
    {"SitesYouveAllowed",
     [](RowsHoldStillTest& t) { t.openTab("tab2", entries({"youtube.com"}, false, 1)); },
     "permanentRow_b.com", {-120, 0}, nullptr,
     [](RowsHoldStillTest& t) { t.poll(entries({"tiktok.com", "youtube.com"}, false, 10)); },
     // A reload whose first site is another one: the allowed list moves down a row all the same.
     [](RowsHoldStillTest& t) { t.poll(entries({"reddit.com", "youtube.com"}, false, 10)); },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->allowedLogs(); },
     {"tiktok.com", "youtube.com"}, {"reddit.com", "youtube.com"}, "removeChildAllowedDomain", "b.com"},
    // Mia's own sites, which the status check brings as another session changed them: one added
    // before the aimed row, or the list turned round.
    {"AllowedSitesOnRealTime", showRealTime, "removeAllowed_b.com", {}, nullptr,
     [](RowsHoldStillTest& t) { t.refreshDevices({"d-1", "d-2"}, sitesOfMia(R"("0.com","a.com","b.com")", "")); },
     [](RowsHoldStillTest& t) { t.refreshDevices({"d-1", "d-2"}, sitesOfMia(R"("b.com","a.com")", "")); },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->allowedDomainRows(); },
     {"0.com", "a.com", "b.com"}, {"b.com", "a.com"}, "removeChildAllowedDomain", "b.com"},
    {"BlockedSitesOnRealTime", showRealTime, "removeBlocked_blocked-2.com", {}, nullptr,
     [](RowsHoldStillTest& t) {
         t.refreshDevices({"d-1", "d-2"}, sitesOfMia("", R"("blocked-0.com","blocked-1.com","blocked-2.com")"));
     },
     [](RowsHoldStillTest& t) {
         t.refreshDevices({"d-1", "d-2"}, sitesOfMia("", R"("blocked-2.com","blocked-1.com")"));
     },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->blockedDomainRows(); },
     {"blocked-0.com", "blocked-1.com", "blocked-2.com"}, {"blocked-2.com", "blocked-1.com"},
     "unblockChildDomain", "blocked-2.com"},
    {"SitesYouveAllowedByTheStatusCheck",
     [](RowsHoldStillTest& t) { t.openTab("tab2", entries({"youtube.com"}, false, 1)); },
     "permanentRow_b.com", {-120, 0}, nullptr,
     [](RowsHoldStillTest& t) { t.refreshDevices({"d-1", "d-2"}, sitesOfMia(R"("0.com","a.com","b.com")", "")); },
     [](RowsHoldStillTest& t) { t.refreshDevices({"d-1", "d-2"}, sitesOfMia(R"("b.com","a.com")", "")); },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->allowedDomainRows(); },
     {"0.com", "a.com", "b.com"}, {"b.com", "a.com"}, "removeChildAllowedDomain", "b.com"},
    {"Devices", showRealTime, "deviceRow_d-2", {}, "removeDeviceButton",
     [](RowsHoldStillTest& t) { t.refreshDevices({"d-0", "d-1", "d-2"}); },
     [](RowsHoldStillTest& t) { t.refreshDevices({"d-2", "d-1"}); },
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->deviceRows(); }, {"d-0", "d-1", "d-2"},
     {"d-2", "d-1"}, "unlinkDeviceFromChild", "d-2"},
};

class AimedRowTest : public RowsHoldStillTest, public ::testing::WithParamInterface<std::tuple<LiveList, Arrival>> {};

TEST_P(AimedRowTest, TheActionGoesToTheRowUnderThePointerAndWhatArrivedComesInOnceItLeaves) {
    const auto& [list, arrival] = GetParam();
    list.show(*this);
    if (HasFatalFailure()) return;
    QQuickItem* row = reach(list.aimedRow);
    ASSERT_TRUE(row);
    QQuickItem* target = row;
    if (list.clickTarget) {
        for (QQuickItem* child : row->findChildren<QQuickItem*>()) {
            if (child->objectName() == QLatin1String(list.clickTarget)) target = child;
        }
        ASSERT_NE(target, row) << "the row has no " << list.clickTarget;
    }
    const QPointF aim = sceneCentre(target);
    const QPointF rowAt = row->mapToScene(QPointF(0, 0));
    hover(aim);

    const auto bring = arrival == Arrival::reorderWhileHovering ? list.bringReorder : list.bringNewEntry;
    // The row's place, checked where the card sliding with the drag does not count.
    const auto rowStays = [&](const char* when) {
        EXPECT_EQ(row->mapToScene(QPointF(0, 0)).y(), rowAt.y()) << "the row moved under the pointer " << when;
    };
    if (arrival != Arrival::newEntryMidGesture) {
        bring(*this);
        rowStays("resting on it");
    }

    press(aim);
    if (arrival == Arrival::newEntryMidGesture) {
        // Past the point where the drag is recognised, then the list changes, then the rest.
        const QPointF first = list.drag * 0.4;
        moveBy(aim, first);
        bring(*this);
        rowStays("pressing in it");
        moveBy(aim + first, list.drag - first);
    } else {
        moveBy(aim, list.drag);
    }
    release(aim + list.drag);
    if (std::string(list.operation) == "unlinkDeviceFromChild") {
        ASSERT_TRUE(view->showUnlinkConfirmation()) << "the click asked nothing";
        view->setShowUnlinkConfirmation(false);
        view->unlinkDevice();
    }
    ASSERT_EQ(client.count(list.operation), 1u) << "the gesture sent no " << list.operation;
    EXPECT_EQ(client.last(list.operation).arguments[1], list.argument) << "the action went to another row";

    // Once the pointer has left the tab, what arrived meanwhile is shown.
    moveAway();
    EXPECT_EQ(keysOf(list.model(*this)),
              arrival == Arrival::reorderWhileHovering ? list.keysAfterReorder : list.keysAfterNewEntry);
}

INSTANTIATE_TEST_SUITE_P(
    LiveLists, AimedRowTest,
    ::testing::Combine(::testing::ValuesIn(liveLists),
                       ::testing::Values(Arrival::newEntryWhileHovering, Arrival::reorderWhileHovering,
                                         Arrival::newEntryMidGesture)),
    [](const ::testing::TestParamInfo<AimedRowTest::ParamType>& info) {
        std::ostringstream name;
        name << std::get<0>(info.param).name << "_";
        PrintTo(std::get<1>(info.param), &name);
        return name.str();
    });

// A click aimed at the blocked list's "+" adds the typed site: a recent visit that ages out of the
// last minute above it never slides the list's first remove button under the pointer.
TEST_F(RowsHoldStillTest, AClickOnTheBlockedListsPlusAddsEvenAsAVisitAgesOutAboveIt) {
    showRealTime(*this);
    harness.type("blockedField", QStringLiteral("ads.example"));
    QQuickItem* plus = reach("blockedAddButton");
    ASSERT_TRUE(plus);
    const QPointF aim = sceneCentre(plus);
    hover(aim);
    poll(entries({"youtube.com"}, false, 10));
    press(aim);
    release(aim);
    EXPECT_EQ(client.count("unblockChildDomain"), 0u) << "a blocked site was removed";
    ASSERT_EQ(client.count("blockChildDomain"), 1u);
    EXPECT_EQ(client.last("blockChildDomain").arguments[1], "ads.example");
    moveAway();
    EXPECT_EQ(keysOf(view->recentLogs()), std::vector<std::string>{"youtube.com"});
}

// A site allowed while newer rows wait behind the hold reads "Allowed" in those rows too, once they
// come in.
TEST_F(RowsHoldStillTest, RowsThatWaitedComeInWithTheAllowedMarksOfNow) {
    showRealTime(*this);
    QQuickItem* row = reach("recentRow_youtube.com");
    ASSERT_TRUE(row);
    const QPointF aim = sceneCentre(row);
    hover(aim);
    poll(entries(visitsWithNewEntry, false, 10));
    press(aim);
    moveBy(aim, {120, 0});
    release(aim + QPointF(120, 0));
    ASSERT_EQ(client.count("allowChildDomain"), 1u);
    client.policy.answer(readJson<records::ChildPolicy>(
        policyJson(false, "blacklist", R"("blocked-1.com","blocked-2.com")", R"("a.com","b.com","youtube.com")")));
    settle();
    moveAway();
    const auto* recent = view->recentLogs();
    ASSERT_EQ(keysOf(recent), visitsWithNewEntry);
    EXPECT_FALSE(recent->isAlreadyAllowedAt(0));
    EXPECT_TRUE(recent->isAlreadyAllowedAt(1)) << "youtube.com came in without its mark";
    EXPECT_FALSE(recent->isAlreadyAllowedAt(2));
}

// A phone has no pointer resting anywhere: a finger pressing on a row holds the list until it lifts.
TEST_F(RowsHoldStillTest, AFingerOnARowHoldsTheListUntilItLifts) {
    showRealTime(*this);
    QQuickItem* row = reach("recentRow_reddit.com");
    ASSERT_TRUE(row);
    const QPoint aim = sceneCentre(row).toPoint();
    const QPointF rowAt = row->mapToScene(QPointF(0, 0));
    QPointingDevice* finger = QTest::createTouchDevice();
    QTest::touchEvent(&harness.window, finger).press(0, aim);
    settle();
    poll(entries(visitsWithNewEntry, false, 10));
    EXPECT_EQ(row->mapToScene(QPointF(0, 0)).y(), rowAt.y()) << "the row moved under the finger";
    for (int dx = 10; dx <= 120; dx += 10) {
        QTest::touchEvent(&harness.window, finger).move(0, aim + QPoint(dx, 0));
        settle();
    }
    QTest::touchEvent(&harness.window, finger).release(0, aim + QPoint(120, 0));
    settle();
    ASSERT_EQ(client.count("allowChildDomain"), 1u);
    EXPECT_EQ(client.last("allowChildDomain").arguments[1], "reddit.com");
    EXPECT_EQ(keysOf(view->recentLogs()), visitsWithNewEntry) << "the list still holds after the finger lifted";
}

// A row with the keyboard focus stays where it is while entries arrive, and Enter acts on it (on
// its strip's button, which the first Enter opens); the entries come in once the focus has left
// the list.
TEST_F(RowsHoldStillTest, AFocusedRowStaysInPlaceWhileEntriesArrive) {
    showRealTime(*this);
    QQuickItem* row = reach("recentRow_reddit.com");
    ASSERT_TRUE(row);
    row->forceActiveFocus(Qt::TabFocusReason);
    const QPointF rowAt = row->mapToScene(QPointF(0, 0));
    poll(entries(visitsWithNewEntry, false, 10));
    EXPECT_EQ(row->mapToScene(QPointF(0, 0)), rowAt) << "the focused row moved";
    EXPECT_EQ(keysOf(view->recentLogs()), visits);
    harness.press(Qt::Key_Return);
    harness.press(Qt::Key_Return);
    ASSERT_EQ(client.count("allowChildDomain"), 1u);
    EXPECT_EQ(client.last("allowChildDomain").arguments[1], "reddit.com");

    harness.find("tab0")->forceActiveFocus(Qt::TabFocusReason);
    settle();
    EXPECT_EQ(keysOf(view->recentLogs()), visitsWithNewEntry);
}

// Typing in a field is no aim at a row: the activity keeps coming in while a site is typed.
TEST_F(RowsHoldStillTest, TypingASiteDoesNotHoldTheActivity) {
    showRealTime(*this);
    harness.type("blockedField", QStringLiteral("ads"));
    moveAway();
    poll(entries(visitsWithNewEntry, false, 10));
    EXPECT_EQ(keysOf(view->recentLogs()), visitsWithNewEntry);
}

// What the person asks for is no arrival by itself: a window chosen with the pointer resting on the
// tab shows its sites at once.
TEST_F(RowsHoldStillTest, AWindowChosenOnTheTabShowsAtOnce) {
    openTab("tab1", entries(visits, true, 1));
    QQuickItem* chip = reach("blockedFilter2");
    ASSERT_TRUE(chip);
    const QPointF at = sceneCentre(chip);
    hover(at);
    press(at);
    release(at);
    ASSERT_GT(client.logs.size(), 0u);
    client.logs.answer(logs(entries({"news.example"}, true, 20)), client.logs.size() - 1);
    settle();
    EXPECT_EQ(keysOf(view->blockedLogs()), std::vector<std::string>{"news.example"});
}

// How the question that a row's strip asked with the mouse is closed without an answer.
struct Dismissal {
    const char* name;
    void (*close)(RowsHoldStillTest&);
};
void PrintTo(const Dismissal& d, std::ostream* os) { *os << d.name; }

const Dismissal dismissals[] = {
    {"CancelClicked", [](RowsHoldStillTest& t) { t.harness.tap("unlinkConfirmation/cancelConfirmationButton"); }},
    {"Escape", [](RowsHoldStillTest& t) { t.harness.press(Qt::Key_Escape); }},
};

class MouseFocusTest : public RowsHoldStillTest, public ::testing::WithParamInterface<Dismissal> {};

// A row that the mouse gave the keyboard focus (its unlink strip, then the question closed without
// an answer giving it back) holds nothing once the pointer has left: the devices and visits come
// in, whether the question was closed with the mouse or with Escape.
TEST_P(MouseFocusTest, AFocusTheMouseGaveHoldsNothingOnceThePointerHasLeft) {
    showRealTime(*this);
    QQuickItem* row = reach("deviceRow_d-2");
    ASSERT_TRUE(row);
    const QPointF aim = sceneCentre(row);
    hover(aim);
    press(aim);
    moveBy(aim, {-120, 0});
    release(aim + QPointF(-120, 0));
    QQuickItem* strip = partOf(row, "unlinkStripButton");
    ASSERT_TRUE(strip);
    const QPointF stripAt = sceneCentre(strip);
    hover(stripAt);
    press(stripAt);
    release(stripAt);
    ASSERT_TRUE(view->showUnlinkConfirmation()) << "the strip asked nothing";
    GetParam().close(*this);
    settle();
    ASSERT_FALSE(view->showUnlinkConfirmation());
    QQuickItem* focused = harness.window.activeFocusItem();
    ASSERT_TRUE(focused == row || row->isAncestorOf(focused)) << "the row has not the focus back: " << harness.focused().toStdString();

    moveAway();
    poll(entries(visitsWithNewEntry, false, 10));
    EXPECT_EQ(keysOf(view->recentLogs()), visitsWithNewEntry);
    refreshDevices({"d-0", "d-1", "d-2"});
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-0", "d-1", "d-2"}));
    EXPECT_FALSE(view->rowsHeld());
}

INSTANTIATE_TEST_SUITE_P(Dismissals, MouseFocusTest, ::testing::ValuesIn(dismissals),
                         [](const auto& info) { return std::string(info.param.name); });

class CrossFocusTest : public RowsHoldStillTest, public ::testing::WithParamInterface<Dismissal> {};

// A row's cross clicked after the person had typed in a field further down: the question it asks
// gives the focus back to that row, not to the field, so that the focus and the view stay where
// the person aimed; and the row held by that click holds nothing once the pointer has left.
TEST_P(CrossFocusTest, AQuestionAskedByARowsCrossGivesTheFocusBackToTheRow) {
    showRealTime(*this);
    QQuickItem* field = reach("blockedField");
    ASSERT_TRUE(field);
    const QPointF fieldAt = sceneCentre(field);
    hover(fieldAt);
    press(fieldAt);
    release(fieldAt);
    ASSERT_EQ(harness.focused(), QStringLiteral("blockedField")) << "the click did not reach the field";

    QQuickItem* row = reach("deviceRow_d-2");
    ASSERT_TRUE(row);
    QQuickItem* cross = partOf(row, "removeDeviceButton");
    ASSERT_TRUE(cross);
    const QPointF crossAt = sceneCentre(cross);
    hover(crossAt);
    press(crossAt);
    release(crossAt);
    ASSERT_TRUE(view->showUnlinkConfirmation()) << "the cross asked nothing";
    const QPointF asked = sceneCentre(cross);
    GetParam().close(*this);
    settle();
    ASSERT_FALSE(view->showUnlinkConfirmation());
    QQuickItem* focused = harness.window.activeFocusItem();
    EXPECT_TRUE(focused == row || row->isAncestorOf(focused))
        << "the focus went back to " << harness.focused().toStdString() << ", not to the row asked about";
    EXPECT_DOUBLE_EQ(sceneCentre(cross).y(), asked.y()) << "the view moved away from the row asked about";

    moveAway();
    poll(entries(visitsWithNewEntry, false, 10));
    EXPECT_EQ(keysOf(view->recentLogs()), visitsWithNewEntry);
    EXPECT_FALSE(view->rowsHeld());
}

INSTANTIATE_TEST_SUITE_P(Dismissals, CrossFocusTest, ::testing::ValuesIn(dismissals),
                         [](const auto& info) { return std::string(info.param.name); });

// A control that the pointer rests on, at the foot of the scroll view, while a change comes to wait
// behind the hold: the tab that shows it, the change, and what a click on it does.
struct AimedControl {
    const char* name;
    void (*show)(RowsHoldStillTest&);
    const char* control;
    void (*bringChange)(RowsHoldStillTest&);
    bool (*clicked)(RowsHoldStillTest&);
};
void PrintTo(const AimedControl& a, std::ostream* os) { *os << a.name; }

const AimedControl aimedControls[] = {
    {"DeleteChildProfile", showRealTime, "deleteChildButton",
     [](RowsHoldStillTest& t) { t.poll(entries(visitsWithNewEntry, false, 10)); },
     [](RowsHoldStillTest& t) { return t.view->showDeleteConfirmation(); }},
    {"AddBlockedSiteField", showRealTime, "blockedField",
     [](RowsHoldStillTest& t) { t.poll(entries(visitsWithNewEntry, false, 10)); },
     [](RowsHoldStillTest& t) { return t.harness.focused() == QStringLiteral("blockedField"); }},
    {"AddAllowedSiteField", [](RowsHoldStillTest& t) { t.openTab("tab2", entries(visits, false, 1)); },
     "sitesAllowedField", [](RowsHoldStillTest& t) { t.poll(entries(visitsWithNewEntry, false, 10)); },
     [](RowsHoldStillTest& t) { return t.harness.focused() == QStringLiteral("sitesAllowedField"); }},
};

class WaitingCueTest : public RowsHoldStillTest, public ::testing::WithParamInterface<AimedControl> {};

// The waiting cue's coming moves nothing the pointer rests on and covers none of it: the click goes
// to the control that was under the pointer before the change came.
TEST_P(WaitingCueTest, ItsComingMovesAndCoversNothingThePointerRestsOn) {
    const AimedControl& aimed = GetParam();
    aimed.show(*this);
    QQuickItem* control = reach(aimed.control);
    ASSERT_TRUE(control);
    const QRectF before = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
    ASSERT_TRUE(QRectF(QPointF(0, 0), harness.window.size()).contains(before)) << "the control is not in the window";
    hover(before.center());
    aimed.bringChange(*this);
    QQuickItem* bar = harness.findVisible("waitingChangesBar");
    ASSERT_TRUE(bar) << "nothing says that a change waits";
    const QRectF after = control->mapRectToScene(QRectF(0, 0, control->width(), control->height()));
    EXPECT_EQ(after, before) << "the control moved when the change came";
    const QRectF barArea = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    EXPECT_FALSE(barArea.intersects(after)) << "the cue covers the control";
    press(before.center());
    release(before.center());
    EXPECT_TRUE(aimed.clicked(*this)) << "the click did not reach " << aimed.control;
}

INSTANTIATE_TEST_SUITE_P(Controls, WaitingCueTest, ::testing::ValuesIn(aimedControls),
                         [](const auto& info) { return std::string(info.param.name); });

// A key that brings in what waits: on the cue, reached by Tab from a held device row, or the
// refresh key anywhere.
struct CueKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool onTheCue;
};
void PrintTo(const CueKey& k, std::ostream* os) { *os << k.name; }

const CueKey cueKeys[] = {
    {"SpaceOnTheCue", Qt::Key_Space, Qt::NoModifier, true},
    {"ReturnOnTheCue", Qt::Key_Return, Qt::NoModifier, true},
    {"EnterOnTheCue", Qt::Key_Enter, Qt::KeypadModifier, true},
    {"F5", Qt::Key_F5, Qt::NoModifier, false},
    {"CtrlR", Qt::Key_R, Qt::ControlModifier, false},
};

class CueKeyTest : public RowsHoldStillTest, public ::testing::WithParamInterface<CueKey> {};

// Tab from a device row that holds the devices goes on down the tab, which keeps them held, and
// reaches the cue after the tab's content; its keys bring the changes in where the person is,
// leaving what is in view where it stands.
TEST_P(CueKeyTest, TabFromAHeldDeviceRowReachesTheCueAndOneKeyBringsTheChangesIn) {
    const CueKey& k = GetParam();
    showRealTime(*this);
    QQuickItem* row = reach("deviceRow_d-2");
    ASSERT_TRUE(row);
    row->forceActiveFocus(Qt::TabFocusReason);
    refreshDevices({"d-1", "d-2", "d-3"});
    ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"})) << "the focused list moved";
    ASSERT_TRUE(harness.findVisible("waitingChangesBar")) << "nothing says that a device waits";
    if (k.onTheCue) {
        // Through the rest of the tab, which keeps the devices held, to the cue after it.
        for (int presses = 0; presses < 40 && harness.focused() != QStringLiteral("waitingChangesBar"); ++presses) {
            harness.press(Qt::Key_Tab);
            settle();
            ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}))
                << "the devices let go on the way to the cue, at " << harness.focused().toStdString();
        }
        ASSERT_EQ(harness.focused(), QStringLiteral("waitingChangesBar")) << "Tab never reached the cue";
        ASSERT_TRUE(view->rowsHeld()) << "the focus on the cue let the lists go";
    }
    // What is in view: the focused row, else the button at the end of the tab.
    QQuickItem* seen = k.onTheCue ? reach("deleteChildButton") : row;
    ASSERT_TRUE(seen);
    const qreal seenAt = seen->mapToScene(QPointF(0, 0)).y();

    harness.press(k.key, k.modifiers);
    settle();
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2", "d-3"})) << "the key brought nothing in";
    EXPECT_FALSE(harness.findVisible("waitingChangesBar"));
    EXPECT_EQ(seen->mapToScene(QPointF(0, 0)).y(), seenAt) << "what was in view moved";
    EXPECT_NE(harness.focused(), QString()) << "the focus went nowhere";
}

INSTANTIATE_TEST_SUITE_P(Keys, CueKeyTest, ::testing::ValuesIn(cueKeys),
                         [](const auto& info) { return std::string(info.param.name); });

// While the recent activity holds, what it says of itself is true of the rows it shows and of what
// waits: an empty list with visits waiting does not say "No recent activity", its caption does not
// call held rows the last 60 seconds, and the count does not go down while they wait.
TEST_F(RowsHoldStillTest, AHeldListSaysWhatIsTrueOfItsRowsAndOfWhatWaits) {
    poll("");
    moveAway();
    ASSERT_EQ(harness.text("recentEmptyText"), QStringLiteral("No recent activity"));
    QQuickItem* box = reach("recentActivityBox");
    ASSERT_TRUE(box);
    hover(sceneCentre(box));
    poll(entries(visits, false, 1));
    ASSERT_TRUE(view->recentLogs()->count() == 0) << "the held list took the visits in";
    QQuickItem* bar = harness.findVisible("waitingChangesBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->property("accessibleName").toString(), QStringLiteral("Show 2 changes waiting in Recent Activity"));
    EXPECT_NE(harness.text("recentEmptyText"), QStringLiteral("No recent activity")) << "beside 2 visits waiting";
    EXPECT_FALSE(harness.text("recentCaption").contains(QStringLiteral("last 60 seconds")))
        << "held rows called current: " << harness.text("recentCaption").toStdString();

    poll(entries({"reddit.com"}, false, 5));
    EXPECT_EQ(bar->property("accessibleName").toString(), QStringLiteral("Show 2 changes waiting in Recent Activity"))
        << "the count went down by itself";

    moveAway();
    EXPECT_EQ(keysOf(view->recentLogs()), (std::vector<std::string>{"reddit.com"}));
    EXPECT_TRUE(harness.text("recentCaption").contains(QStringLiteral("last 60 seconds")));
}

// A Sites tab whose activity holds under the pointer: its line above the card says that the rows
// are those of when it stopped, not the sites of the window now, and the line's change moves no
// row; once the pointer leaves, the rows and the line are those of now again.
struct HeldSitesTab {
    const char* name;
    const char* tab;
    bool blocked;
    const char* caption;
    const char* held;
    const char* live;
    const KeyedListModel* (*model)(RowsHoldStillTest&);
};
void PrintTo(const HeldSitesTab& t, std::ostream* os) { *os << t.name; }

const HeldSitesTab heldSitesTabs[] = {
    {"SitesVisited", "tab2", false, "sitesVisitedCaption", "Held while you aim at it: sites visited until then.",
     "Sites visited in the last 60 seconds.",
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->allowedLogs(); }},
    {"SitesBlocked", "tab1", true, "blockedSitesCaption", "Held while you aim at it: sites blocked until then.",
     "Sites blocked in the last 60 seconds.",
     [](RowsHoldStillTest& t) -> const KeyedListModel* { return t.view->blockedLogs(); }},
};

class HeldSitesTabTest : public RowsHoldStillTest, public ::testing::WithParamInterface<HeldSitesTab> {};

TEST_P(HeldSitesTabTest, ItsCaptionSaysTheRowsAreThoseOfWhenItStopped) {
    const HeldSitesTab& tab = GetParam();
    openTab(tab.tab, entries(visits, tab.blocked, 1));
    QQuickItem* caption = harness.findVisible(tab.caption);
    ASSERT_TRUE(caption) << "the tab has no line that says what its rows are";
    EXPECT_EQ(caption->property("text").toString(), QLatin1String(tab.live));

    QQuickItem* row = reach("siteRow_reddit.com");
    ASSERT_TRUE(row);
    const QPointF at = sceneCentre(row);
    hover(at);
    poll(entries(visitsWithNewEntry, tab.blocked, 10));
    ASSERT_EQ(keysOf(tab.model(*this)), visits) << "the list did not hold";
    ASSERT_TRUE(harness.findVisible("waitingChangesBar"));
    EXPECT_EQ(caption->property("text").toString(), QLatin1String(tab.held));
    EXPECT_EQ(sceneCentre(row), at) << "the aimed row moved when the line changed";

    moveAway();
    EXPECT_EQ(keysOf(tab.model(*this)), visitsWithNewEntry);
    EXPECT_EQ(caption->property("text").toString(), QLatin1String(tab.live));
}

INSTANTIATE_TEST_SUITE_P(Tabs, HeldSitesTabTest, ::testing::ValuesIn(heldSitesTabs),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen in a window as wide as a phone's, then a tablet's, its tabs chosen from the keyboard.
class TabTopTest : public RowsHoldStillTest, public ::testing::WithParamInterface<int> {
public:
    QSize windowSize() const override { return {GetParam(), 768}; }
    // The tab button `name` chosen from the keyboard: the focus on it, then Space.
    void choose(const char* name) {
        QQuickItem* button = harness.findVisible(name);
        ASSERT_TRUE(button) << name;
        button->forceActiveFocus(Qt::TabFocusReason);
        harness.press(Qt::Key_Space);
        settle();
    }
};

// Where `name` stands in the window, and how big it is.
QRectF placeOf(app::test::QmlHarness& harness, const char* name) {
    QQuickItem* item = harness.find(name);
    return item ? QRectF(item->mapToScene({0, 0}), item->size()) : QRectF();
}

// Sites Allowed seen once, the Real-Time tab then read to its end, and Sites Allowed chosen again:
// the tab shows from its top, its time picker in view, and the focus coming to the picker moves
// nothing. (The scroll view kept the place read in the other tab, cut to the new tab's length, so a
// tab a little taller than the view opened at its end, its picker out of sight until the focus
// brought it in and moved everything below it.)
TEST_P(TabTopTest, ATabChosenAfterAnotherWasScrolledShowsItsTopAndMovesNothingLater) {
    QQuickItem* scroller = harness.find("tabScroller");
    ASSERT_TRUE(scroller);
    choose("tab2");
    ASSERT_GT(client.logs.size(), 0u) << "choosing the tab fetched nothing";
    // Enough sites that the tab is taller than its view.
    std::string visits;
    for (int i = 0; i < 8; ++i) visits += (i ? "," : "") + logJson(i + 1, "site-" + std::to_string(i) + ".com", false);
    client.logs.answer(logs(visits), client.logs.size() - 1);
    settle();
    ASSERT_GT(scroller->property("contentHeight").toReal(), scroller->height() + 100);

    choose("tab0");
    QQuickItem* end = harness.findVisible("deleteChildButton");
    ASSERT_TRUE(end);
    harness.scrollTo(end);
    settle();
    ASSERT_GT(scroller->property("contentY").toReal(), 100) << "the Real-Time tab did not scroll";

    choose("tab2");
    const QRectF viewport(scroller->mapToScene({0, 0}), scroller->size());
    const QRectF picker = placeOf(harness, "allowedFilterPicker");
    EXPECT_TRUE(viewport.contains(picker)) << "the picker stands at " << picker.y() << " outside the view from "
                                           << viewport.top() << " to " << viewport.bottom();
    const QRectF caption = placeOf(harness, "sitesVisitedCaption");

    harness.press(Qt::Key_Tab);
    settle();
    ASSERT_EQ(harness.focused(), QStringLiteral("allowedFilter0"));
    EXPECT_EQ(placeOf(harness, "allowedFilterPicker").y(), picker.y()) << "the picker moved when the focus came to it";
    EXPECT_EQ(placeOf(harness, "sitesVisitedCaption").y(), caption.y()) << "the content moved when the focus came to it";
}

INSTANTIATE_TEST_SUITE_P(Widths, TabTopTest, ::testing::Values(390, 1024));

// A thousand allowed and a thousand blocked sites make only the rows that come into view, and the
// tabs not chosen are not made at all; scrolled to its end, a list shows its last rows.
TEST_F(RowsHoldStillTest, AThousandSitesMakeOnlyTheRowsInView) {
    std::string domains;
    for (int i = 0; i < 1000; ++i) domains += (i ? ",\"site-" : "\"site-") + std::to_string(i) + ".com\"";
    view->reloadAfterLink();
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(devices({"d-1", "d-2"}), policyJson(false, "blacklist", domains, domains))));
    settle();
    // The items in the window whose name starts with `prefix`.
    const auto made = [&](const char* prefix) {
        int count = 0;
        app::test::forEachItem(harness.window.contentItem(), [&](const QQuickItem* item) {
            if (item->objectName().startsWith(QLatin1String(prefix))) ++count;
            return true;
        });
        return count;
    };
    ASSERT_EQ(view->allowedDomainRows()->count(), 1000);
    EXPECT_LT(made("removeAllowed_") + made("removeBlocked_"), 60) << "the rows out of view were made";
    EXPECT_EQ(harness.find("sitesAllowedField"), nullptr) << "the Sites Allowed tab was made before it was chosen";
    EXPECT_EQ(made("permanentRow_"), 0);
    auto* scroller = harness.find("tabScroller");
    ASSERT_TRUE(scroller);
    const auto scrollToEnd = [&] {
        scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
        settle();
    };
    // The last row of a list, made and in the window once the tab is scrolled to its end.
    const auto expectShownAtTheEnd = [&](const char* name) {
        scrollToEnd();
        QQuickItem* last = harness.findVisible(name);
        ASSERT_TRUE(last) << name << " is not made at the end of the list";
        const QRectF shown = last->mapRectToScene(QRectF(0, 0, last->width(), last->height()));
        EXPECT_TRUE(QRectF(QPointF(0, 0), harness.window.size()).contains(shown)) << name << " is out of the window";
    };
    expectShownAtTheEnd("removeBlocked_site-999.com");
    EXPECT_LT(made("removeAllowed_") + made("removeBlocked_"), 60) << "the rows out of view were made";

    harness.tap("tab2");
    settle();
    scroller->setProperty("contentY", 0);
    settle();
    EXPECT_GT(made("permanentRow_"), 0) << "the rows in view were not made";
    EXPECT_LT(made("permanentRow_"), 60) << "the rows out of view were made";
    expectShownAtTheEnd("permanentRow_site-999.com");
    EXPECT_LT(made("permanentRow_"), 60) << "the rows scrolled away were kept";
}

// The pointer on its way to a row, over the header or the tab bar, holds nothing: a visit comes in at
// once. On the rows it holds them; the screen says how many changes wait in which list, the
// pointer on the cue keeps the hold, and a click there brings them in.
TEST_F(RowsHoldStillTest, ThePointerHoldsOnTheRowsNotOnItsWayAndTheScreenSaysWhatWaits) {
    showRealTime(*this);
    for (const char* way : {"tab0", "tab2", "onlineText"}) {
        SCOPED_TRACE(way);
        QQuickItem* over = reach(way);
        ASSERT_TRUE(over);
        hover(sceneCentre(over));
        auto arrived = keysOf(view->recentLogs());
        arrived.insert(arrived.begin(), "new-" + std::to_string(arrived.size()) + ".example");
        poll(entries(arrived, false, 100 * static_cast<std::int64_t>(arrived.size())));
        EXPECT_EQ(keysOf(view->recentLogs()), arrived) << "a visit waited for a pointer above the list";
        EXPECT_FALSE(harness.findVisible("waitingChangesBar")) << "a cue for a list the pointer is not on";
    }
    QQuickItem* row = reach("recentRow_reddit.com");
    ASSERT_TRUE(row);
    hover(sceneCentre(row));
    const auto shownBefore = keysOf(view->recentLogs());
    auto arrived = shownBefore;
    arrived.insert(arrived.begin(), "tiktok.com");
    poll(entries(arrived, false, 1000));
    EXPECT_EQ(keysOf(view->recentLogs()), shownBefore) << "a visit moved the rows under the pointer";
    // Guarded: the bar goes once nothing waits.
    QPointer<QQuickItem> bar = harness.findVisible("waitingChangesBar");
    ASSERT_TRUE(bar) << "nothing says that a visit waits";
    EXPECT_EQ(bar->property("accessibleName").toString(), QStringLiteral("Show 1 change waiting in Recent Activity"));

    const QPointF barAt = sceneCentre(bar);
    hover(barAt);
    EXPECT_EQ(keysOf(view->recentLogs()), shownBefore) << "the visit came in as the pointer went to the cue";
    press(barAt);
    release(barAt);
    EXPECT_EQ(keysOf(view->recentLogs()), arrived) << "the click brought nothing in";
    EXPECT_FALSE(bar && bar->isVisible()) << "the bar stays with nothing waiting";
}

// A row focused by Tab holds its own list, not the devices above it; the screen says what waits,
// and one key brings it in with the focus left where it was.
TEST_F(RowsHoldStillTest, OneKeyBringsInWhatWaitsBehindARowFocusedByTab) {
    showRealTime(*this);
    QQuickItem* row = reach("recentRow_reddit.com");
    ASSERT_TRUE(row);
    row->forceActiveFocus(Qt::TabFocusReason);
    poll(entries(visitsWithNewEntry, false, 10));
    refreshDevices({"d-1", "d-2", "d-3"});
    ASSERT_EQ(keysOf(view->recentLogs()), visits);
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2", "d-3"}))
        << "the devices above the focus held";
    QQuickItem* bar = harness.findVisible("waitingChangesBar");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->property("accessibleName").toString(), QStringLiteral("Show 1 change waiting in Recent Activity"));

    harness.press(Qt::Key_F5);
    settle();
    EXPECT_EQ(keysOf(view->recentLogs()), visitsWithNewEntry);
    EXPECT_EQ(harness.focused(), QStringLiteral("recentRow_reddit.com"));
    EXPECT_TRUE(view->rowsHeld());
}

// The header counts the device rows shown, held or not: a device that waits is not counted yet.
TEST_F(RowsHoldStillTest, TheHeaderCountsTheDeviceRowsShown) {
    showRealTime(*this);
    QQuickItem* row = reach("deviceRow_d-2");
    ASSERT_TRUE(row);
    hover(sceneCentre(row));
    refreshDevices({"d-0", "d-1", "d-2"});
    ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}));
    EXPECT_EQ(harness.text("onlineText"), QStringLiteral("2/2 online"));
    moveAway();
    EXPECT_EQ(harness.text("onlineText"), QStringLiteral("3/3 online"));
}

// The Real-Time tab shown and the pointer resting on the unlink cross of the device row `name`.
void restOnCrossOf(RowsHoldStillTest& t, const char* name, QQuickItem*& row, QPointF& aim) {
    showRealTime(t);
    row = t.reach(name);
    ASSERT_TRUE(row);
    QQuickItem* cross = partOf(row, "removeDeviceButton");
    ASSERT_TRUE(cross);
    aim = sceneCentre(cross);
    t.hover(aim);
}

// An unlink aimed at a held row whose device went meanwhile says so, asks nothing of the service
// and shows the devices of now.
TEST_F(RowsHoldStillTest, AnUnlinkOfADeviceGoneMeanwhileSaysSoAndShowsTheDevicesOfNow) {
    QQuickItem* row = nullptr;
    QPointF aim;
    ASSERT_NO_FATAL_FAILURE(restOnCrossOf(*this, "deviceRow_d-2", row, aim));
    refreshDevices({"d-1"});
    ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}));
    press(aim);
    release(aim);
    EXPECT_FALSE(view->showUnlinkConfirmation()) << "asked to unlink a device that is gone";
    EXPECT_TRUE(view->showError()) << "nothing said what happened";
    EXPECT_TRUE(view->errorMessage().contains(QStringLiteral("no longer linked"))) << view->errorMessage().toStdString();
    EXPECT_EQ(keysOf(view->deviceRows()), std::vector<std::string>{"d-1"});
    EXPECT_EQ(client.count("unlinkDeviceFromChild"), 0u);
}

// The same question asked from the keyboard (the row's strip, then its Unlink): the focus going
// into the question lets nothing in, and Escape brings the person back to the row where it stood.
TEST_F(RowsHoldStillTest, AQuestionAskedFromTheKeyboardKeepsWhatWaitsBehindTheHold) {
    showRealTime(*this);
    QQuickItem* row = reach("deviceRow_d-2");
    ASSERT_TRUE(row);
    row->forceActiveFocus(Qt::TabFocusReason);
    settle();
    const qreal rowY = row->mapToScene(QPointF(0, 0)).y();
    // A device before the focused one comes, from another session: the list holds.
    refreshDevices({"d-0", "d-1", "d-2"});
    ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"})) << "the focused list moved";
    harness.press(Qt::Key_Space);
    settle();
    harness.press(Qt::Key_Return);
    settle();
    ASSERT_TRUE(view->showUnlinkConfirmation()) << "Unlink asked nothing; the focus is on "
                                                << harness.focused().toStdString();
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}))
        << "what waited came in behind the question";
    EXPECT_EQ(row->mapToScene(QPointF(0, 0)).y(), rowY) << "the row moved behind the question";
    harness.press(Qt::Key_Escape);
    settle();
    ASSERT_FALSE(view->showUnlinkConfirmation()) << "Escape did not cancel the question";
    EXPECT_EQ(row->mapToScene(QPointF(0, 0)).y(), rowY) << "the row moved once the question was cancelled";
    EXPECT_EQ(client.count("unlinkDeviceFromChild"), 0u);
}

// A question a row asked covers the screen: what waits behind the hold stays behind it, so that
// the row the person comes back to after Cancel stands where it stood, under the pointer.
TEST_F(RowsHoldStillTest, ARowsQuestionKeepsWhatWaitsBehindTheHoldUntilItIsAnswered) {
    QQuickItem* row = nullptr;
    QPointF aim;
    ASSERT_NO_FATAL_FAILURE(restOnCrossOf(*this, "deviceRow_d-2", row, aim));
    const qreal rowY = row->mapToScene(QPointF(0, 0)).y();
    // A device before the aimed one comes, from another session: the list holds.
    refreshDevices({"d-0", "d-1", "d-2"});
    ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}));
    press(aim);
    release(aim);
    ASSERT_TRUE(view->showUnlinkConfirmation()) << "the cross asked nothing";
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}))
        << "what waited came in behind the question";
    EXPECT_EQ(row->mapToScene(QPointF(0, 0)).y(), rowY) << "the row moved behind the question";
    QTest::keyClick(&harness.window, Qt::Key_Escape);
    settle();
    ASSERT_FALSE(view->showUnlinkConfirmation()) << "Escape did not cancel the question";
    EXPECT_EQ(row->mapToScene(QPointF(0, 0)).y(), rowY) << "the row moved once the question was cancelled";
    EXPECT_EQ(client.count("unlinkDeviceFromChild"), 0u);
    // The pointer still rests on the row: the list holds until it leaves.
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}));
    moveAway();
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-0", "d-1", "d-2"}));
}

// How what waits comes in while the bar, reached by Tab, has the keyboard focus: by a key on it,
// or by itself, once the hold has let go while the person was in another window.
struct BarArrival {
    const char* name;
    void (*bringIn)(RowsHoldStillTest&);
};
void PrintTo(const BarArrival& a, std::ostream* os) { *os << a.name; }

// The person works in another window meanwhile: the window has no focus item, nothing holds, and
// the next refresh comes in.
void refreshWhileAway(RowsHoldStillTest& t, const std::vector<std::string>& ids) {
    QWindow elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    elsewhere.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    t.refreshDevices(ids);
    elsewhere.hide();
    t.harness.window.requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&t.harness.window));
    t.settle();
}

const std::vector<std::string> devicesWhileAway = {"d-1", "d-2", "d-3", "d-4"};

const BarArrival barArrivals[] = {
    {"Space", [](RowsHoldStillTest& t) { t.harness.press(Qt::Key_Space); }},
    {"Return", [](RowsHoldStillTest& t) { t.harness.press(Qt::Key_Return); }},
    {"Enter", [](RowsHoldStillTest& t) { t.harness.press(Qt::Key_Enter, Qt::KeypadModifier); }},
    {"ByItselfWhileAway", [](RowsHoldStillTest& t) { refreshWhileAway(t, devicesWhileAway); }},
};

class WaitingBarFocusTest : public RowsHoldStillTest, public ::testing::WithParamInterface<BarArrival> {};

// The bar reached by Tab after the tab's content, the devices held by the focus that came down
// from their last row, stays while it has the focus (the focus on it keeps the hold), and once what
// waits has come in the focus is back on the control it came from, with its ring, where it stood:
// Tab goes on from there, not from the window's start.
TEST_P(WaitingBarFocusTest, WhatWaitsComesInWithTheFocusBackWhereItCameFrom) {
    showRealTime(*this);
    QQuickItem* last = reach("deviceRow_d-2/removeDeviceButton");
    ASSERT_TRUE(last);
    last->forceActiveFocus(Qt::TabFocusReason);
    refreshDevices({"d-1", "d-2", "d-3"});
    ASSERT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"})) << "the focused list moved";
    for (int presses = 0; presses < 40 && harness.focused() != QStringLiteral("waitingChangesBar"); ++presses) {
        harness.press(Qt::Key_Tab);
        settle();
    }
    ASSERT_EQ(harness.focused().toStdString(), "waitingChangesBar");
    QQuickItem* before = reach("deleteChildButton");
    ASSERT_TRUE(before);
    const qreal beforeAt = before->mapToScene(QPointF(0, 0)).y();
    // Guarded: the bar goes once nothing waits.
    QPointer<QQuickItem> bar = harness.find("waitingChangesBar");
    EXPECT_TRUE(bar->isVisible()) << "the bar went as Tab reached it";
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}))
        << "the lists let go as the bar took the focus";

    GetParam().bringIn(*this);
    settle();
    const bool away = std::string(GetParam().name) == "ByItselfWhileAway";
    EXPECT_EQ(keysOf(view->deviceRows()),
              away ? devicesWhileAway : (std::vector<std::string>{"d-1", "d-2", "d-3"}));
    EXPECT_FALSE(bar && bar->isVisible()) << "the bar stays with nothing waiting";
    EXPECT_EQ(harness.focused().toStdString(), "deleteChildButton");
    if (!away) {
        EXPECT_EQ(before->mapToScene(QPointF(0, 0)).y(), beforeAt) << "what was in view moved";
        // The other window, opened by this process, ends the keyboard's use as a dialog would: the
        // rings show again with the next key.
        EXPECT_TRUE(focusRingShowsWhole(harness.window));
    }
    harness.press(Qt::Key_Backtab);
    settle();
    EXPECT_NE(harness.focused().toStdString(), "deleteChildButton") << "Shift+Tab went nowhere";
    EXPECT_TRUE(harness.find("tabScroller")->isAncestorOf(harness.window.activeFocusItem()))
        << "Shift+Tab from the tab's last control left the tab: " << harness.focused().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Arrivals, WaitingBarFocusTest, ::testing::ValuesIn(barArrivals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
