// The dashboard's cards at 1024 wide, animated as on a phone, while a child's screen covers them: a
// refresh that lands behind it changes the height of a card (its device rows and "+ n more") and
// brings children with it. Once the child's screen is closed each card stands below the one before
// it, the cards' gap between them: none covers another and none leaves a hole.

#include "ChildrenJson.h"
#include "DashboardTestSupport.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "SteppedAnimations.h"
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

// The family before, and the family the refresh behind Leo's screen brings: Leo's card grows or
// shrinks, and children come after Mia (whose cards fade in) or before Leo (the cards below move
// aside).
struct Change {
    const char* name;
    std::vector<FamilyChild> before;
    std::vector<FamilyChild> after;
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
const Change changes[] = {
    {"GrowsWithChildrenAfter",
     {{"c-1", "Leo", 2}, {"c-2", "Mia", 1}},
     {{"c-1", "Leo", 5}, {"c-2", "Mia", 1}, {"c-3", "Ava1"}, {"c-4", "Ava2"}, {"c-5", "Ava3"}, {"c-6", "Ava4"}}},
    {"ShrinksWithChildrenAfter",
     {{"c-1", "Leo", 5}, {"c-2", "Mia", 1}},
     {{"c-1", "Leo", 0}, {"c-2", "Mia", 1}, {"c-3", "Ava1"}, {"c-4", "Ava2"}}},
    {"GrowsWithAChildBefore",
     {{"c-1", "Leo", 1}, {"c-2", "Mia", 1}, {"c-3", "Zoe", 0}},
     {{"c-0", "Ava", 0}, {"c-1", "Leo", 4}, {"c-2", "Mia", 1}, {"c-3", "Zoe", 0}}},
};

class DashboardCardsKeepTheirPlaceTest : public DashboardScreenTest, public ::testing::WithParamInterface<Change> {
protected:
    // Draws frames while the animations run to their ends.
    void animate() {
        for (int frame = 0; frame < 20; ++frame) {
            ui.window.grabWindow();
            animations.step(50);
        }
        ui.window.grabWindow();
    }
    // The cards made, in the order of the list, with where each stands in the window.
    std::vector<std::pair<std::string, QRectF>> cardsMade(const DeviceListViewModel& view) {
        std::vector<std::pair<std::string, QRectF>> cards;
        for (const auto& key : keysOf(const_cast<DeviceListViewModel&>(view).childCardRows())) {
            if (QQuickItem* card = ui.find(("childCard_" + key).c_str())) {
                cards.emplace_back(key, card->mapRectToScene(QRectF(0, 0, card->width(), card->height())));
            }
        }
        return cards;
    }

    SteppedAnimations animations;
};

TEST_P(DashboardCardsKeepTheirPlaceTest, EachCardStandsBelowTheOneBeforeItOnceTheChildsScreenCloses) {
    const Change& change = GetParam();
    service.on("GET", childrenPath, json(200, familyChildrenJson(change.before)));
    // The child's screen reads the family too; its answers and the refresh behind it bring the new one.
    service.on("GET", childrenPath, json(200, familyChildrenJson(change.after)));
    std::vector<std::string> keys;
    for (const auto& child : change.after) keys.push_back(child.id);
    ASSERT_TRUE(showDashboard({1024, 768}, ""));
    auto* view = dashboard();
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([&] { return ui.find("childCard_c-2") != nullptr; }));
    animate();

    // Leo's screen, opened from the keyboard, covers the dashboard.
    QQuickItem* leo = ui.findVisible("childCard_c-1/childArea");
    ASSERT_TRUE(leo);
    leo->forceActiveFocus(Qt::TabFocusReason);
    ui.press(Qt::Key_Space);
    animate();
    ASSERT_TRUE(ui.isShown("childDetailView"));

    loop.advance(std::chrono::seconds(30));
    ASSERT_TRUE(runUntil([&] { return keysOf(view->childCardRows()) == keys && !view->isBackgroundRefreshing(); }))
        << "the refresh never came";
    animate();

    ui.press(Qt::Key_Escape);
    animate();
    ASSERT_FALSE(ui.isShown("childDetailView"));

    const auto cards = cardsMade(*view);
    ASSERT_GE(cards.size(), 3u) << "a screenful of cards";
    for (std::size_t i = 1; i < cards.size(); ++i) {
        const auto& [aboveKey, above] = cards[i - 1];
        const auto& [key, card] = cards[i];
        EXPECT_NEAR(card.top(), above.bottom() + 8, 0.5)
            << key << "'s card does not stand the gap below " << aboveKey << "'s (" << above.top() << " to "
            << above.bottom() << ")";
        EXPECT_FALSE(card.intersects(above)) << key << "'s card covers " << aboveKey << "'s";
    }
    // Each card as high as what it holds: its device rows end a padding above its foot.
    for (const auto& [key, at] : cards) {
        QQuickItem* rows = ui.find(("childCard_" + key + "/deviceRows").c_str());
        if (!rows || !rows->isVisible()) {
            EXPECT_EQ(at.height(), 100) << key << "'s card, without devices";
            continue;
        }
        const QRectF rowsAt = rows->mapRectToScene(QRectF(0, 0, rows->width(), rows->height()));
        EXPECT_NEAR(rowsAt.bottom() + 8, at.bottom(), 0.5) << key << "'s card is not as high as its rows";
    }
}

INSTANTIATE_TEST_SUITE_P(Refreshes, DashboardCardsKeepTheirPlaceTest, ::testing::ValuesIn(changes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
