// The dashboard from the keyboard and in the dark: the first Tab shows where the focus went, a
// sheet opened from the account menu gives the focus back to the menu's button, the menu stands out
// from what it covers, and a list made afresh animates without complaint.

#include "DashboardTestSupport.h"
#include "ChildrenJson.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "doubles/QtWarningCapture.h"
#include "parent/dashboard/DeviceListViewModel.h"

#include <QImage>

#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

class DashboardFocusTest : public DashboardScreenTest {};

TEST_F(DashboardFocusTest, TheFirstTabAfterTheDashboardOpensShowsItsRing) {
    service.on("GET", childrenPath, json(200, childrenJson({"c-1"})));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "accountMenuButton");
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

TEST_F(DashboardFocusTest, TheHomeNetworkOpenedFromTheMenuGivesTheFocusBackToTheAccountButtonAndShowsIt) {
    for (int load = 0; load < 3; ++load) service.on("GET", childrenPath, json(200, childrenJson({"c-1", "c-2"})));
    ASSERT_TRUE(showDashboardWithCard("c-2"));
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "accountMenuButton");
    ui.press(Qt::Key_Space);
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "menuHomeNetwork");
    ui.press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(runUntil([&] { return ui.isShown("homeNetworkView"); }));
    ui.press(Qt::Key_Escape);
    settle();
    ASSERT_TRUE(runUntil([&] { return !ui.isShown("homeNetworkView"); }));
    settle();
    EXPECT_EQ(ui.focused(), "accountMenuButton") << "the control that opened the menu that opened the sheet";
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

// Each sheet the account menu opens, reached from the keyboard: the menu entry (Tabs after the
// first entry), the sheet, and the control inside it that has the focus, and shows it, once it
// opens (its first control).
struct MenuSheet {
    const char* name;
    int tabs;
    const char* sheet;
    const char* firstControl;
};
void PrintTo(const MenuSheet& c, std::ostream* os) { *os << c.name; }

class MenuSheetFocus : public DashboardFocusTest, public ::testing::WithParamInterface<MenuSheet> {};

TEST_P(MenuSheetFocus, OpensWithTheFocusInsideAndEscapeClosesItBackToTheAccountButton) {
    const MenuSheet& c = GetParam();
    for (int load = 0; load < 3; ++load) service.on("GET", childrenPath, json(200, childrenJson({"c-1"})));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "accountMenuButton");
    ui.press(Qt::Key_Space);
    ASSERT_EQ(ui.focused(), "menuSettings");
    for (int i = 0; i < c.tabs; ++i) ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(runUntil([&] { return ui.isShown(c.sheet); }));
    settle();

    QQuickItem* sheet = ui.findVisible(c.sheet);
    QQuickItem* focus = ui.window.activeFocusItem();
    ASSERT_TRUE(focus);
    EXPECT_TRUE(sheet->isAncestorOf(focus)) << "the focus is on " << ui.focused().toStdString();
    EXPECT_TRUE(focus->activeFocusOnTab()) << "the focus is on " << ui.focused().toStdString();
    EXPECT_EQ(ui.focused().toStdString(), c.firstControl);
    EXPECT_TRUE(focusRingShowsWhole(ui.window));

    ui.press(Qt::Key_Escape);
    settle();
    ASSERT_TRUE(runUntil([&] { return !ui.isShown(c.sheet); })) << "Escape closes the top sheet";
    settle();
    EXPECT_EQ(ui.focused(), "accountMenuButton") << "the control that opened the menu that opened the sheet";
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuSheetFocus,
    ::testing::Values(MenuSheet{"Settings", 0, "settingsView", "sheetTrailingButton"},
                      MenuSheet{"FamilyMembers", 1, "familyMembersView", "sheetLeadingButton"},
                      MenuSheet{"HomeNetwork", 2, "homeNetworkView", "sheetTrailingButton"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each control that opens the new child's sheet, clicked with the mouse: the family shown (none,
// or one child) and the control.
struct AddChildOpener {
    const char* name;
    std::vector<std::string> children;
    const char* opener;
};
void PrintTo(const AddChildOpener& c, std::ostream* os) { *os << c.name; }

class AddChildSheetFocus : public DashboardFocusTest, public ::testing::WithParamInterface<AddChildOpener> {};

// The sheet opened by a click, closed by Escape, gives the focus to the control that opened it,
// not to the account button (which the focus had never left for the click).
TEST_P(AddChildSheetFocus, EscapeInTheSheetOpenedByAClickGivesTheFocusBackToItsButton) {
    const AddChildOpener& c = GetParam();
    for (int load = 0; load < 3; ++load) service.on("GET", childrenPath, json(200, childrenJson(c.children)));
    ASSERT_TRUE(showDashboard());
    ASSERT_TRUE(runUntil([&] { return ui.isShown(c.opener); }));
    settle();
    ui.tap(c.opener);
    settle();
    ASSERT_TRUE(runUntil([&] { return ui.isShown("addChildView"); })) << "the click opened no sheet";
    settle();

    ui.press(Qt::Key_Escape);
    settle();
    ASSERT_TRUE(runUntil([&] { return !ui.isShown("addChildView"); })) << "Escape closes the sheet";
    // Closing reloads the family; the focus returns once the dashboard shows again.
    auto* view = dashboard();
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([&] {
        return requestsTo(childrenPath) == 2 && !view->isLoading() &&
               view->content() != DeviceListViewModel::Content::Loading && ui.isShown(c.opener);
    })) << "the reload never came";
    settle();
    EXPECT_EQ(ui.focused().toStdString(), c.opener);
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddChildSheetFocus,
    ::testing::Values(AddChildOpener{"AddAnotherChild", {"c-1"}, "addAnotherChildButton"},
                      AddChildOpener{"BarButton", {"c-1"}, "barAddChildButton"},
                      AddChildOpener{"AddFirstChild", {}, "addFirstChildButton"}),
    [](const auto& info) { return std::string(info.param.name); });

int contrast(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

TEST_F(DashboardFocusTest, InTheDarkTheAccountMenuStandsOutFromWhatItCovers) {
    service.on("GET", childrenPath, json(200, childrenJson({"c-1", "c-2"})));
    ASSERT_TRUE(showDashboardWithCard("c-2"));
    app::theme(ui.engine)->setProperty("dark", true);
    settle();
    const QImage without = ui.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    ui.tap("accountMenuButton");
    QQuickItem* menu = ui.findVisible("accountMenuCard");
    ASSERT_TRUE(menu);
    const QImage with = ui.window.grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal scale = with.width() / qreal(ui.window.width());
    const QRectF box = menu->mapRectToScene(QRectF(0, 0, menu->width(), menu->height()));
    const auto at = [&](const QImage& image, qreal x, qreal y) { return image.pixel(int(x * scale), int(y * scale)); };

    // Along its left and bottom edges, beside the screen's background and the cards: either its
    // outermost pixels differ from its surface (an edge line), or what lies just outside it is
    // darker than without it (a shadow).
    struct Edge {
        const char* where;
        QPointF inside;
        QPointF surface;
        QPointF outside;
    };
    const qreal middleY = box.center().y();
    const qreal middleX = box.center().x();
    const Edge edges[] = {
        {"left", {box.left() + 0.5, middleY}, {box.left() + 6, middleY}, {box.left() - 2, middleY}},
        {"bottom", {middleX, box.bottom() - 0.5}, {middleX, box.bottom() - 6}, {middleX, box.bottom() + 2}},
    };
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.where);
        const int line = contrast(at(with, e.inside.x(), e.inside.y()), at(with, e.surface.x(), e.surface.y()));
        const int shadow = contrast(at(with, e.outside.x(), e.outside.y()), at(without, e.outside.x(), e.outside.y()));
        EXPECT_GE(std::max(line, shadow), 24) << "edge line " << line << ", shadow " << shadow;
    }
}

TEST_F(DashboardFocusTest, AListMadeAfreshForARepeatedChildWarnsOfNoNegativeDelay) {
    service.on("GET", childrenPath, json(200, childrenJson({"c-1", "c-2", "c-3"})));
    service.on("GET", childrenPath, json(200, childrenJson({"c-1", "c-2", "c-1"})));
    platform::QtWarningCapture warnings;
    ASSERT_TRUE(showDashboard({390, 844}, QStringLiteral("animated: true")));
    ASSERT_TRUE(runUntil([&] { return ui.find("childCard_c-3") != nullptr; }));
    QMetaObject::invokeMethod(dashboard(), "loadChildren");
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2 && ui.find("childCard_c-3") == nullptr; }));
    settle();
    EXPECT_EQ(warnings.containing(QStringLiteral("Cannot set a duration")).join(u'\n').toStdString(), "");
}


// A keyboard user who rests on the summary's refresh button keeps the focus there while the
// 30-second refresh runs (the button shows its spinner) and after it: a refresh that took the
// focus away would send the next Tab back to the top of the screen every half minute.
TEST_F(DashboardFocusTest, TheSummaryRefreshKeepsTheKeyboardFocusThroughTheTimersRefresh) {
    service.on("GET", childrenPath, json(200, childrenJson({"c-1"})));
    service.on("GET", childrenPath, gate.hold(json(200, childrenJson({"c-1", "c-2"}))));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    for (int presses = 0; presses < 8 && ui.focused() != "summaryRefreshButton"; ++presses) ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused().toStdString(), "summaryRefreshButton");

    loop.advance(std::chrono::seconds(30));
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2; }));
    settle();
    EXPECT_EQ(ui.focused().toStdString(), "summaryRefreshButton") << "while the refresh runs";
    // A press meanwhile asks for nothing more: the refresh under way brings the family.
    ui.press(Qt::Key_Space);
    settle();
    EXPECT_EQ(requestsTo(childrenPath), 2u);

    gate.open();
    QObject* model = ui.screen->property("model").value<QObject*>();
    ASSERT_TRUE(runUntil([&] { return !model->property("isBackgroundRefreshing").toBool(); }));
    settle();
    EXPECT_EQ(ui.focused().toStdString(), "summaryRefreshButton") << "after the refresh";
    ui.press(Qt::Key_Tab);
    EXPECT_EQ(ui.focused().toStdString(), "homeNetworkCard");
}

// A child deleted elsewhere (another device, the service's own page) while the keyboard focus rests
// on its card, reached by Tab: a press on the bar lets the list go (the focus no longer aims), and
// the 30-second refresh takes the card away. The focus goes to the card that took its place, else,
// the last child gone, to the empty family's control; never to the window's start. A list scrolled
// away from the focused card (the view keeps that card, not its neighbours) brings the next card
// back into view for it.
struct GoneCard {
    const char* name;
    std::vector<std::string> before;
    std::vector<std::string> after;
    const char* focusedIn;
    bool scrolledToTheEnd = false;
};
void PrintTo(const GoneCard& c, std::ostream* os) { *os << c.name; }

// The children c-<first> … c-24.
std::vector<std::string> manyChildren(int first) {
    std::vector<std::string> ids;
    for (int i = first; i <= 24; ++i) ids.push_back("c-" + std::to_string(i));
    return ids;
}

class GoneCardFocus : public DashboardFocusTest, public ::testing::WithParamInterface<GoneCard> {};

TEST_P(GoneCardFocus, TheRefreshThatTakesTheFocusedCardAwayGivesTheFocusOn) {
    const GoneCard& c = GetParam();
    service.on("GET", childrenPath, json(200, childrenJson(c.before)));
    service.on("GET", childrenPath, json(200, childrenJson(c.after)));
    ASSERT_TRUE(showDashboardWithCard(c.before.front()));
    const std::string card = "childCard_" + c.before.front() + "/childArea";
    QQuickItem* aimed = ui.findVisible(card.c_str());
    ASSERT_TRUE(aimed);
    for (int presses = 0; presses < 8 && ui.window.activeFocusItem() != aimed; ++presses) ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.window.activeFocusItem(), aimed) << "Tab never reached " << card;
    QQuickItem* bar = ui.findVisible("dashboardBar");
    ASSERT_TRUE(bar);
    const QPoint onBar = bar->mapToScene(QPointF(bar->width() / 2, bar->height() / 2)).toPoint();
    QTest::mouseMove(&ui.window, onBar);
    QTest::mousePress(&ui.window, Qt::LeftButton, {}, onBar);
    QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, onBar);
    settle();
    ASSERT_EQ(ui.window.activeFocusItem(), aimed) << "the press on the bar took the focus";
    if (c.scrolledToTheEnd) {
        QQuickItem* list = ui.find("dashboardList");
        ASSERT_TRUE(list);
        list->setProperty("contentY", list->property("contentHeight").toReal() - list->height() +
                                          list->property("originY").toReal());
        settle();
        const std::string next = "childCard_" + c.before[1];
        ASSERT_FALSE(ui.find(next.c_str())) << "the card after the focused one is still made";
        ASSERT_EQ(ui.window.activeFocusItem(), aimed);
    }

    loop.advance(std::chrono::seconds(30));
    auto* view = dashboard();
    ASSERT_TRUE(view);
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2 && !view->isBackgroundRefreshing(); }))
        << "the refresh never came";
    settle();
    ASSERT_FALSE(ui.isShown(card.c_str())) << "the gone child's card is still there";
    QQuickItem* landing = ui.findVisible(c.focusedIn);
    ASSERT_TRUE(landing) << c.focusedIn;
    EXPECT_EQ(ui.window.activeFocusItem(), landing) << "the focus is on " << ui.focused().toStdString();
    if (c.scrolledToTheEnd) {
        // The card that took the focus stands whole in the list's view.
        QQuickItem* list = ui.find("dashboardList");
        ASSERT_TRUE(list);
        const QRectF shown = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF card = landing->mapRectToScene(QRectF(0, 0, landing->width(), landing->height()));
        EXPECT_TRUE(shown.contains(card)) << c.focusedIn << " stands at y " << card.top() << ".." << card.bottom()
                                          << ", the list shows " << shown.top() << ".." << shown.bottom();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, GoneCardFocus,
    ::testing::Values(GoneCard{"FirstOfThreeGivesItToTheNext", {"c-1", "c-2", "c-3"}, {"c-2", "c-3"},
                               "childCard_c-2/childArea"},
                      GoneCard{"OnlyOneGivesItToTheEmptyFamily", {"c-1"}, {}, "addFirstChildButton"},
                      GoneCard{"ScrolledAwayBringsTheNextIntoView", manyChildren(1), manyChildren(2),
                               "childCard_c-2/childArea", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
