// The dashboard's children, refreshed every 30 seconds, operated with real mouse events while a
// refresh lands: a card never moves under a pointer that rests on the list or presses in it, so a
// click opens the child (or adds a device for the child) whose card the person aimed at; and the
// refreshed list comes in once the pointer has left.

#include "ChildrenJson.h"
#include "DashboardTestSupport.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "parent/dashboard/DeviceListViewModel.h"

#include <QQuickItem>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

// What the refresh brings while the person aims at Leo's card, the second of two: a child before
// both, or the two the other way round. Either way Mia's card would take the place aimed at.
struct Refresh {
    const char* name;
    std::string children;
    std::vector<std::string> keys;
};
void PrintTo(const Refresh& r, std::ostream* os) { *os << r.name; }
const Refresh refreshes[] = {
    {"NewChild", familyChildrenJson({{"c-0", "Ava"}, {"c-1", "Mia"}, {"c-2", "Leo"}}), {"c-0", "c-1", "c-2"}},
    {"Reordered", familyChildrenJson({{"c-2", "Leo"}, {"c-1", "Mia"}}), {"c-2", "c-1"}},
};

// The part of Leo's card clicked, and what the click must set for Leo.
struct CardTarget {
    const char* name;
    const char* item;
    bool (*aimedAtLeo)(const DeviceListViewModel&);
};
void PrintTo(const CardTarget& t, std::ostream* os) { *os << t.name; }
const CardTarget targets[] = {
    {"ChildArea", "childCard_c-2/childArea",
     [](const DeviceListViewModel& v) { return v.selectedChild() && v.selectedChild()->id == "c-2"; }},
    {"AddDeviceTile", "childCard_c-2/addDeviceTile",
     [](const DeviceListViewModel& v) {
         return v.showAddDevice() && v.childForNewDevice() && v.childForNewDevice()->id == "c-2";
     }},
};

class DashboardCardsTest : public DashboardScreenTest {
protected:
    // Lets the window lay out and draw, as it would before the person's next move.
    void settle() {
        QCoreApplication::processEvents();
        ui.window.grabWindow();
    }
    void mouse(QEvent::Type type, const QPointF& at) {
        const QPoint point = at.toPoint();
        if (type == QEvent::MouseMove) QTest::mouseMove(&ui.window, point);
        if (type == QEvent::MouseButtonPress) QTest::mousePress(&ui.window, Qt::LeftButton, {}, point);
        if (type == QEvent::MouseButtonRelease) QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, point);
        settle();
    }
    // The pointer over the dashboard's bar, above the list.
    void moveAway() { mouse(QEvent::MouseMove, QPointF(ui.window.width() / 2.0, 10)); }
    // The dashboard showing Mia and Leo, with the pointer on its bar; the refresh brings `refreshed`.
    DeviceListViewModel* showMiaAndLeo(const std::string& refreshed, int height = 844) {
        return showChildren(familyChildrenJson({{"c-1", "Mia"}, {"c-2", "Leo"}}), refreshed, "c-2", 390, height);
    }
    // The dashboard showing the family `first`, with the pointer on its bar once the card of
    // `shownKey` shows; the refresh brings `refreshed`.
    DeviceListViewModel* showChildren(const std::string& first, const std::string& refreshed,
                                      const std::string& shownKey, int width, int height) {
        service.on("GET", childrenPath, json(200, first));
        service.on("GET", childrenPath, json(200, refreshed));
        EXPECT_TRUE(showDashboard({width, height}));
        auto* view = dashboard();
        if (!view) return nullptr;
        moveAway();
        const QByteArray card = QByteArray("childCard_") + shownKey.c_str();
        EXPECT_TRUE(runUntil([&] { return ui.find(card.constData()) != nullptr; }));
        settle();
        return view;
    }
    // The pointer comes to rest on the named part of a card, scrolled into view; where it rests.
    QPointF restOn(const char* name) {
        QQuickItem* aimed = ui.findVisible(name);
        EXPECT_TRUE(aimed) << name;
        if (!aimed) return {};
        ui.scrollTo(aimed);
        const QPointF aim = sceneCentre(aimed);
        mouse(QEvent::MouseMove, aim);
        return aim;
    }
    // The 30-second refresh goes out and its answer lands.
    void refreshLands(DeviceListViewModel* view) {
        loop.advance(std::chrono::seconds(30));
        ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2 && !view->isBackgroundRefreshing(); }))
            << "the refresh never came";
        settle();
    }

};

class DashboardRowsHoldStillTest
    : public DashboardCardsTest,
      public ::testing::WithParamInterface<std::tuple<Refresh, CardTarget, bool>> {};

TEST_P(DashboardRowsHoldStillTest, TheClickGoesToTheAimedChildAndTheRefreshComesInOnceThePointerLeaves) {
    const auto& [refresh, target, midPress] = GetParam();
    auto* view = showMiaAndLeo(refresh.children);
    ASSERT_TRUE(view);
    if (HasFailure()) return;
    QQuickItem* aimed = ui.findVisible(target.item);
    ASSERT_TRUE(aimed);
    ui.scrollTo(aimed);
    QQuickItem* card = ui.find("childCard_c-2");
    const QPointF cardAt = card->mapToScene(QPointF(0, 0));
    const QPointF aim = sceneCentre(aimed);
    mouse(QEvent::MouseMove, aim);

    const auto refreshLandsUnderThePointer = [&] {
        refreshLands(view);
        EXPECT_EQ(card->mapToScene(QPointF(0, 0)), cardAt) << "Leo's card moved under the pointer";
    };
    if (!midPress) refreshLandsUnderThePointer();
    mouse(QEvent::MouseButtonPress, aim);
    if (midPress) refreshLandsUnderThePointer();
    mouse(QEvent::MouseButtonRelease, aim);
    EXPECT_TRUE(target.aimedAtLeo(*view)) << "the click did not go to Leo";

    moveAway();
    EXPECT_EQ(keysOf(view->childCardRows()), refresh.keys);
}

INSTANTIATE_TEST_SUITE_P(Cards, DashboardRowsHoldStillTest,
                         ::testing::Combine(::testing::ValuesIn(refreshes), ::testing::ValuesIn(targets),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    (std::get<2>(info.param) ? "_MidPress" : "_WhileHovering");
                         });

class DashboardHeldCardsTest : public DashboardCardsTest {};

// While the cards hold, the summary counts the cards shown and "Updated" reads as of their fetch;
// the list says that a change waits. A click on the held card of a child deleted meanwhile says
// what happened, opens nothing and shows the family of now.
TEST_F(DashboardHeldCardsTest, HeldCardsAreCountedAsShownAndAGoneChildsCardSaysSo) {
    auto* view = showMiaAndLeo(familyChildrenJson({{"c-1", "Mia"}}));
    ASSERT_TRUE(view);
    if (HasFailure()) return;
    const QString updatedAtFirst = ui.text("refreshText");
    const QPointF aim = restOn("childCard_c-2/childArea");
    if (HasFailure()) return;

    refreshLands(view);
    ASSERT_EQ(keysOf(view->childCardRows()), (std::vector<std::string>{"c-1", "c-2"}));
    EXPECT_EQ(ui.find("childCounter")->property("number").toInt(), 2) << "the summary counts a card not shown";
    EXPECT_NE(ui.text("refreshText"), updatedAtFirst) << "\"Updated\" reads as of a fetch whose cards wait";
    QQuickItem* bar = ui.findVisible("waitingChangesBar");
    ASSERT_TRUE(bar) << "nothing says that a change waits";
    EXPECT_EQ(bar->property("accessibleName").toString(), QStringLiteral("Show 1 change waiting"));

    mouse(QEvent::MouseButtonPress, aim);
    mouse(QEvent::MouseButtonRelease, aim);
    EXPECT_FALSE(view->selectedChild()) << "a child that is gone was opened";
    EXPECT_TRUE(ui.isShown("dashboardNotice/alertBox")) << "nothing said what happened";
    EXPECT_TRUE(ui.text("dashboardNotice/alertMessage").contains(QStringLiteral("no longer in your family")))
        << ui.text("dashboardNotice/alertMessage").toStdString();
    EXPECT_EQ(keysOf(view->childCardRows()), std::vector<std::string>{"c-1"});
    EXPECT_EQ(ui.find("childCounter")->property("number").toInt(), 1);
    EXPECT_EQ(ui.text("refreshText"), updatedAtFirst) << "the cards of now read as of an older fetch";
}

// At 390 x 560 with the pointer resting on "Add Another Child", at the foot of the list, a refresh
// brings a child: the cue that says so comes in a place of its own, which moves nothing and covers
// nothing, and the click goes to the button.
TEST_F(DashboardHeldCardsTest, TheCueComesWhereItCoversNothingAndTheClickStillAddsAChild) {
    auto* view = showMiaAndLeo(familyChildrenJson({{"c-0", "Ava"}, {"c-1", "Mia"}, {"c-2", "Leo"}}), 560);
    ASSERT_TRUE(view);
    if (HasFailure()) return;
    QQuickItem* button = ui.findVisible("addAnotherChildButton");
    ASSERT_TRUE(button);
    ui.scrollTo(button);
    settle();
    const QRectF buttonAt = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
    ASSERT_TRUE(QRectF(0, 0, ui.window.width(), ui.window.height()).contains(buttonAt)) << "scrolled to the end";
    const QPointF aim = sceneCentre(button);
    mouse(QEvent::MouseMove, aim);

    refreshLands(view);
    QQuickItem* bar = ui.findVisible("waitingChangesBar");
    ASSERT_TRUE(bar) << "nothing says that a change waits";
    const QRectF barAt = bar->mapRectToScene(QRectF(0, 0, bar->width(), bar->height()));
    EXPECT_EQ(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())), buttonAt)
        << "the cue's coming moved the button";
    EXPECT_FALSE(barAt.intersects(buttonAt)) << "the cue covers the button";
    EXPECT_FALSE(barAt.contains(aim));

    mouse(QEvent::MouseButtonPress, aim);
    mouse(QEvent::MouseButtonRelease, aim);
    EXPECT_TRUE(view->showAddChild()) << "the click did not reach \"Add Another Child\"";
}

// A refresh that empties the family while the pointer rests on a card waits behind the hold like
// any other: the card stays under the pointer, the summary counts the cards shown, and the empty
// family shows once the pointer has left.
TEST_F(DashboardHeldCardsTest, ARefreshThatEmptiesTheFamilyWaitsBehindTheHold) {
    auto* view = showMiaAndLeo(familyChildrenJson({}));
    ASSERT_TRUE(view);
    restOn("childCard_c-2/childArea");
    if (HasFailure()) return;

    refreshLands(view);
    EXPECT_EQ(keysOf(view->childCardRows()), (std::vector<std::string>{"c-1", "c-2"}));
    EXPECT_TRUE(ui.isShown("childCard_c-2/childArea")) << "the held card went from under the pointer";
    EXPECT_FALSE(ui.isShown("addFirstChildButton")) << "\"Add Your First Child\" came under the pointer";
    EXPECT_EQ(ui.find("childCounter")->property("number").toInt(), 2);
    EXPECT_TRUE(ui.isShown("waitingChangesBar"));

    moveAway();
    EXPECT_TRUE(ui.isShown("addFirstChildButton")) << "the empty family never came in";
    EXPECT_EQ(view->content(), DeviceListViewModel::Content::EmptyFamily);
}

// Cards that waited behind the hold come in as of the answer that brought them, not as of a later
// fetch that failed meanwhile.
TEST_F(DashboardHeldCardsTest, HeldCardsComeInWithTheTimeOfTheirAnswerNotOfAFailedFetch) {
    auto* view = showMiaAndLeo(familyChildrenJson({{"c-0", "Ava"}, {"c-1", "Mia"}, {"c-2", "Leo"}}));
    ASSERT_TRUE(view);
    if (HasFailure()) return;
    service.on("GET", childrenPath, json(500, R"({"error":"down"})"));
    restOn("childCard_c-2/childArea");
    if (HasFailure()) return;

    refreshLands(view);
    loop.advance(std::chrono::seconds(30));
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 3 && !view->isBackgroundRefreshing(); }));
    settle();
    EXPECT_EQ(ui.text("refreshText"), QStringLiteral("Updated 1 min. ago")) << "the held cards' own time";

    moveAway();
    EXPECT_EQ(keysOf(view->childCardRows()), (std::vector<std::string>{"c-0", "c-1", "c-2"}));
    EXPECT_EQ(ui.text("refreshText"), QStringLiteral("Updated 30 sec. ago"))
        << "the cards read as of the fetch that failed";
}

// What comes in when a key on the waiting bar, reached by Tab, brings it (a second refresh, one
// that takes the last child away, landing first behind the hold like any other), and where the
// focus must be then: back on "Add Another Child", where it left the list for the bar, else on the
// empty family's control; and where the next Tab (Shift+Tab up the list) must take it.
struct BarArrival {
    const char* name;
    // Pressed on the bar.
    Qt::Key key;
    // Brought by a second refresh while the bar has the focus, if any.
    std::string secondRefresh;
    std::vector<std::string> keys;
    const char* focusedIn;
    Qt::Key nextKey;
    const char* nextFocusedIn;
};
void PrintTo(const BarArrival& a, std::ostream* os) { *os << a.name; }
const BarArrival barArrivals[] = {
    {"Space", Qt::Key_Space, "", {"c-0", "c-1", "c-2"}, "addAnotherChildButton", Qt::Key_Backtab,
     "childCard_c-2/addDeviceTile"},
    {"Return", Qt::Key_Return, "", {"c-0", "c-1", "c-2"}, "addAnotherChildButton", Qt::Key_Backtab,
     "childCard_c-2/addDeviceTile"},
    {"LastChildGone", Qt::Key_Space, familyChildrenJson({}), {}, "addFirstChildButton", Qt::Key_Tab,
     "setUpHomeNetworkButton"},
};

class DashboardBarArrivalTest : public DashboardCardsTest, public ::testing::WithParamInterface<BarArrival> {};

// The bar reached by Tab from "Add Another Child" stays while it has the focus, and once what
// waits has come in the focus is on the list with its ring shown, and the keys go on from there
// rather than from the window's first control.
TEST_P(DashboardBarArrivalTest, TheFocusGoesFromTheBarToTheList) {
    const BarArrival& arrival = GetParam();
    auto* view = showMiaAndLeo(familyChildrenJson({{"c-0", "Ava"}, {"c-1", "Mia"}, {"c-2", "Leo"}}));
    ASSERT_TRUE(view);
    if (HasFailure()) return;
    if (!arrival.secondRefresh.empty()) service.on("GET", childrenPath, json(200, arrival.secondRefresh));
    QQuickItem* addChild = ui.find("addAnotherChildButton");
    ASSERT_TRUE(addChild);
    addChild->forceActiveFocus(Qt::TabFocusReason);
    refreshLands(view);
    ui.press(Qt::Key_Tab);
    settle();
    ASSERT_EQ(ui.focused().toStdString(), "waitingChangesBar");
    EXPECT_EQ(keysOf(view->childCardRows()), (std::vector<std::string>{"c-1", "c-2"}))
        << "the cards let go as the bar took the focus";

    if (!arrival.secondRefresh.empty()) {
        loop.advance(std::chrono::seconds(30));
        ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 3 && !view->isBackgroundRefreshing(); }))
            << "the second refresh never came";
        settle();
        EXPECT_EQ(keysOf(view->childCardRows()), (std::vector<std::string>{"c-1", "c-2"}))
            << "the second refresh came in while the bar had the focus";
        EXPECT_FALSE(ui.isShown("addFirstChildButton")) << "the empty family did not wait behind the hold";
        ASSERT_EQ(ui.focused().toStdString(), "waitingChangesBar");
    }
    ui.press(arrival.key);
    settle();
    EXPECT_EQ(keysOf(view->childCardRows()), arrival.keys);
    QQuickItem* landing = ui.findVisible(arrival.focusedIn);
    ASSERT_TRUE(landing);
    EXPECT_EQ(ui.window.activeFocusItem(), landing) << "the focus is on " << ui.focused().toStdString();
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
    ui.press(arrival.nextKey);
    settle();
    EXPECT_EQ(ui.window.activeFocusItem(), ui.findVisible(arrival.nextFocusedIn))
        << "the focus is on " << ui.focused().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Arrivals, DashboardBarArrivalTest, ::testing::ValuesIn(barArrivals),
                         [](const auto& info) { return std::string(info.param.name); });

// The keys that bring in what waits, pressed on the waiting bar.
struct BarKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
void PrintTo(const BarKey& k, std::ostream* os) { *os << k.name; }
const BarKey barKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
};

class DashboardBarKeyTest : public DashboardCardsTest, public ::testing::WithParamInterface<BarKey> {};

// A family long enough that the list scrolls, at 1024 x 768, scrolled to the end: the keyboard
// focus on the last card holds the list, a refresh brings a child before all others, and Tab goes
// on to the bar. The key on the bar brings the new child in and moves nothing: the view stays at
// the end, where the person was, and the focus goes to the control it left to reach the bar.
TEST_P(DashboardBarKeyTest, TheKeyOnTheBarBringsTheChangesInWhereThePersonIs) {
    const BarKey& barKey = GetParam();
    std::vector<FamilyChild> family;
    for (int i = 1; i <= 8; ++i) family.push_back({"c-" + std::to_string(i), "Child " + std::to_string(i)});
    auto grown = family;
    grown.insert(grown.begin(), {"c-0", "Ava"});
    auto* view = showChildren(familyChildrenJson(family), familyChildrenJson(grown), "c-1", 1024, 768);
    ASSERT_TRUE(view);
    if (HasFailure()) return;
    auto* list = ui.find("dashboardList");
    ASSERT_TRUE(list);
    list->setProperty("contentY", list->property("contentHeight").toReal() - list->height() +
                                      list->property("originY").toReal());
    settle();
    const auto sceneRect = [](QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    };
    // The summary at the top of the list, scrolled out of it.
    const auto summaryOutOfView = [&] {
        QQuickItem* summary = ui.find("summaryCard");
        return !summary || !summary->isVisible() || !sceneRect(summary).intersects(sceneRect(list));
    };
    QQuickItem* lastCard = ui.findVisible("childCard_c-8/childArea");
    ASSERT_TRUE(lastCard) << "scrolled to the end";
    ASSERT_TRUE(summaryOutOfView()) << "the list is short enough to show whole";
    lastCard->forceActiveFocus(Qt::TabFocusReason);
    settle();

    refreshLands(view);
    ASSERT_EQ(keysOf(view->childCardRows()).size(), family.size()) << "the focused list let go";
    QString leftFrom;
    for (int tabs = 0; tabs < 4 && ui.focused() != QStringLiteral("waitingChangesBar"); ++tabs) {
        leftFrom = ui.focused();
        ui.press(Qt::Key_Tab);
        settle();
    }
    ASSERT_EQ(ui.focused().toStdString(), "waitingChangesBar");
    ASSERT_EQ(leftFrom.toStdString(), "addAnotherChildButton");
    QQuickItem* addChild = ui.findVisible("addAnotherChildButton");
    ASSERT_TRUE(addChild);
    const QRectF lastCardAt = sceneRect(lastCard);
    const QRectF addChildAt = sceneRect(addChild);

    ui.press(barKey.key, barKey.modifiers);
    settle();
    ASSERT_EQ(keysOf(view->childCardRows()).size(), grown.size()) << "the key brought nothing in";
    QQuickItem* lastCardNow = ui.findVisible("childCard_c-8/childArea");
    EXPECT_TRUE(lastCardNow && sceneRect(lastCardNow) == lastCardAt) << "the view moved";
    EXPECT_EQ(sceneRect(addChild), addChildAt) << "the view moved";
    EXPECT_TRUE(summaryOutOfView()) << "the view went to the top";
    EXPECT_EQ(ui.window.activeFocusItem(), addChild) << "the focus is on " << ui.focused().toStdString();
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

INSTANTIATE_TEST_SUITE_P(Keys, DashboardBarKeyTest, ::testing::ValuesIn(barKeys),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
