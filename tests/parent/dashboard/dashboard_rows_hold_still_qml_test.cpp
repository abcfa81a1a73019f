// The dashboard's children, refreshed every 30 seconds, operated with real mouse events while a
// refresh lands: a card never moves under a pointer that rests on the list or presses in it, so a
// click opens the child (or adds a device for the child) whose card the person aimed at; and the
// refreshed list comes in once the pointer has left.

#include "DashboardTestSupport.h"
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

std::string childrenJson(const std::vector<std::pair<std::string, std::string>>& children) {
    std::string json;
    for (const auto& [id, name] : children) {
        json += std::string(json.empty() ? "" : ",") + R"({"id":")" + id + R"(","family_id":"f-1","name":")" + name +
                R"(","is_active":true,"created_at":"x","updated_at":"x","devices":[]})";
    }
    return R"({"children":[)" + json + "]}";
}

// What the refresh brings while the person aims at Leo's card, the second of two: a child before
// both, or the two the other way round. Either way Mia's card would take the place aimed at.
struct Refresh {
    const char* name;
    std::string children;
    std::vector<std::string> keys;
};
void PrintTo(const Refresh& r, std::ostream* os) { *os << r.name; }
const Refresh refreshes[] = {
    {"NewChild", childrenJson({{"c-0", "Ava"}, {"c-1", "Mia"}, {"c-2", "Leo"}}), {"c-0", "c-1", "c-2"}},
    {"Reordered", childrenJson({{"c-2", "Leo"}, {"c-1", "Mia"}}), {"c-2", "c-1"}},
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

class DashboardRowsHoldStillTest
    : public ParentScreenTest,
      public ::testing::WithParamInterface<std::tuple<Refresh, CardTarget, bool>> {
protected:
    DashboardRowsHoldStillTest() { authState.login("session-token", "p-1", "pat@example.com", "Pat Lee"); }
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
    DeviceListViewModel* showMiaAndLeo(const std::string& refreshed) {
        service.on("GET", childrenPath, json(200, childrenJson({{"c-1", "Mia"}, {"c-2", "Leo"}})));
        service.on("GET", childrenPath, json(200, refreshed));
        EXPECT_TRUE(ui.show(
            "DeviceListView", "animated: false",
            {{"authState", QVariant::fromValue(&authState)}, {"appearanceManager", QVariant::fromValue(&appearance)}}));
        auto* view = ui.screen->property("model").value<DeviceListViewModel*>();
        if (!view) return nullptr;
        moveAway();
        EXPECT_TRUE(runUntil([&] { return ui.isShown("childCard_c-2"); }));
        settle();
        return view;
    }
    // The 30-second refresh goes out and its answer lands.
    void refreshLands(DeviceListViewModel* view) {
        loop.advance(std::chrono::seconds(30));
        ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2 && !view->isBackgroundRefreshing(); }))
            << "the refresh never came";
        settle();
    }

    app::AuthState authState;
    app::AppearanceManager appearance;
    app::test::QmlHarness ui;
};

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

class DashboardHeldCardsTest : public DashboardRowsHoldStillTest {};

// While the cards hold, the summary counts the cards shown and "Updated" reads as of their fetch;
// the list says that a change waits. A click on the held card of a child deleted meanwhile says
// what happened, opens nothing and shows the family of now.
TEST_F(DashboardHeldCardsTest, HeldCardsAreCountedAsShownAndAGoneChildsCardSaysSo) {
    auto* view = showMiaAndLeo(childrenJson({{"c-1", "Mia"}}));
    ASSERT_TRUE(view);
    if (HasFailure()) return;
    const QString updatedAtFirst = ui.text("refreshText");
    QQuickItem* aimed = ui.findVisible("childCard_c-2/childArea");
    ASSERT_TRUE(aimed);
    ui.scrollTo(aimed);
    const QPointF aim = sceneCentre(aimed);
    mouse(QEvent::MouseMove, aim);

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

}  // namespace
}  // namespace norvanta::parent::test
