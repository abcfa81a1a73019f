// The dashboard from the keyboard alone on a short window: Tab and Shift+Tab go round every control
// in the order on screen, the title bar's first, and each control they reach is scrolled into view
// below the bar; a sheet opened with a key takes the focus; and a card says how many devices its
// child has in words a screen reader can speak.

#include "ChildrenJson.h"
#include "DashboardTestSupport.h"
#include "FocusRingCheck.h"
#include "parent/dashboard/DeviceListViewModel.h"

#include <QAccessible>
#include <QTest>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

const std::string miaAlone =
    R"({"id":"c-1","family_id":"f-1","name":"Child c-1","is_active":true,"created_at":"x","updated_at":"x","devices":[]})";

// A family whose cards differ in height, as real families' do: child n has n % 4 devices, so
// that the list cannot tell where a card it has not made yet stands.
std::string familyJson(const std::vector<std::string>& ids) {
    std::vector<FamilyChild> children;
    for (std::size_t n = 0; n < ids.size(); ++n) children.push_back({ids[n], "Child " + ids[n], int((n + 1) % 4)});
    return familyChildrenJson(children);
}

class DashboardKeysTest : public DashboardScreenTest {
protected:
    // The dashboard at 390 x 560 (a phone in landscape, a short desktop window) with `count`
    // children, whose answer serves every load.
    bool showFamily(int count, int width = 390, int height = 560) {
        for (int i = 1; i <= count; ++i) ids.push_back("c-" + std::to_string(i));
        service.on("GET", childrenPath, json(200, familyJson(ids)));
        service.on("GET", childrenPath + "/c-1", json(200, miaAlone));
        return showDashboardWithCard("c-1", {width, height});
    }

    // The control with the focus, named as a person would point at it: a card's control with its
    // card ("childCard_c-3/addDeviceTile").
    std::string focusName() const {
        std::string name;
        for (QQuickItem* item = ui.window.activeFocusItem(); item; item = item->parentItem()) {
            const std::string own = item->objectName().toStdString();
            if (own.empty()) continue;
            if (name.empty()) {
                name = own;
            } else if (own.rfind("childCard_", 0) == 0) {
                return own + "/" + name;
            }
        }
        return name;
    }

    // Every control of the dashboard in the order on screen.
    std::vector<std::string> controlsOnScreen() const {
        std::vector<std::string> controls{"accountMenuButton", "barRefreshButton", "barAddChildButton",
                                          "summaryRefreshButton", "homeNetworkCard"};
        for (const std::string& id : ids) {
            controls.push_back("childCard_" + id + "/childArea");
            controls.push_back("childCard_" + id + "/addDeviceTile");
        }
        controls.push_back("addAnotherChildButton");
        return controls;
    }

    // Whether the control with the focus shows whole: inside the window, below the dashboard's
    // title bar, inside every item around it that clips (the list), and with its focus ring.
    ::testing::AssertionResult focusInView() const {
        QQuickItem* focused = ui.window.activeFocusItem();
        if (!focused) return ::testing::AssertionFailure() << "nothing has the focus";
        const QRectF box = focused->mapRectToScene(QRectF(0, 0, focused->width(), focused->height()));
        QQuickItem* bar = ui.find("dashboardBar");
        const qreal barBottom = bar->mapToScene(QPointF(0, bar->height())).y();
        const auto where = [&] {
            return focusName() + " at y " + std::to_string(box.top()) + ".." + std::to_string(box.bottom());
        };
        if (!bar->isAncestorOf(focused) && box.top() < barBottom - 0.5) {
            return ::testing::AssertionFailure() << where() << " lies under the title bar (" << barBottom << ")";
        }
        if (box.bottom() > ui.window.height() + 0.5) {
            return ::testing::AssertionFailure() << where() << " runs past the window's foot";
        }
        for (QQuickItem* item = focused->parentItem(); item; item = item->parentItem()) {
            if (!item->clip()) continue;
            const QRectF kept = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (!kept.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) {
                return ::testing::AssertionFailure()
                       << where() << " is cut off by " << qPrintable(item->objectName()) << " (" << kept.top() << ".."
                       << kept.bottom() << ")";
            }
        }
        return focusRingShowsWhole(ui.window);
    }

    // Presses Tab (or Shift+Tab) once per control and one more, and returns what took the focus at
    // each press; each one must show whole as it takes it.
    std::vector<std::string> goRound(bool backwards) {
        std::vector<std::string> visited;
        const std::size_t presses = controlsOnScreen().size() + 1;
        for (std::size_t i = 0; i < presses; ++i) {
            ui.press(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
            settle();
            visited.push_back(focusName());
            EXPECT_TRUE(focusInView()) << "press " << i + 1;
        }
        return visited;
    }

    // Presses Tab until `control` has the focus (or has been passed by).
    bool tabTo(const std::string& control) {
        for (std::size_t i = 0; i <= controlsOnScreen().size() && focusName() != control; ++i) ui.press(Qt::Key_Tab);
        return focusName() == control;
    }

    std::vector<std::string> ids;
};

// What Tab (or Shift+Tab) reaches in a round of one press per control and one more, from the
// control at `start` (-1: from before the first).
std::vector<std::string> roundFrom(const std::vector<std::string>& controls, int start, bool backwards) {
    const int count = int(controls.size());
    std::vector<std::string> round;
    for (int press = 1; press <= count + 1; ++press) {
        const int at = start + (backwards ? -press : press);
        round.push_back(controls[std::size_t(((at % count) + count) % count)]);
    }
    return round;
}

// Nine children on a short window scroll the list: Tab from the top goes through the bar, the
// summary, the home network card, the cards and "Add Another Child", then wraps to the bar; the
// summary's refresh, reached again after the wrap with the list scrolled to its end, scrolls back
// into view instead of standing under the bar. Shift+Tab goes the same way back.
TEST_F(DashboardKeysTest, TabAndShiftTabGoRoundEveryControlInOrderEachInViewBelowTheBar) {
    ASSERT_TRUE(showFamily(9));
    const std::vector<std::string> controls = controlsOnScreen();

    EXPECT_EQ(goRound(false), roundFrom(controls, -1, false)) << "the first round";
    // Round again from the first control: the list scrolls back from its end to the summary.
    EXPECT_EQ(goRound(false), roundFrom(controls, 0, false)) << "the second round, after the wrap";
    // Shift+Tab all the way round from the second control.
    EXPECT_EQ(goRound(true), roundFrom(controls, 1, true)) << "backwards";
}

// A sheet opened from the child's card and closed again leaves the whole dashboard in the Tab
// round: the bar's account menu, refresh and add-child buttons as much as the cards, both ways.
TEST_F(DashboardKeysTest, AfterTheChildsScreenClosesTabStillGoesRoundTheBarAndTheContent) {
    ASSERT_TRUE(showFamily(9));
    const std::vector<std::string> controls = controlsOnScreen();
    ASSERT_TRUE(tabTo("childCard_c-1/childArea"));
    ui.press(Qt::Key_Return);
    settle();
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childDetailView"); })) << "Return opened no screen";
    settle();
    ui.press(Qt::Key_Escape);
    settle();
    ASSERT_TRUE(runUntil([&] { return !ui.isShown("childDetailView"); })) << "Escape closes the child's screen";
    settle();
    ASSERT_EQ(focusName(), "childCard_c-1/childArea") << "the focus returns to the card that opened the screen";

    // From the card on round to it and one past: the rest of the content, the bar, the content.
    const int card = int(std::find(controls.begin(), controls.end(), "childCard_c-1/childArea") - controls.begin());
    EXPECT_EQ(goRound(false), roundFrom(controls, card, false)) << "forward";
    EXPECT_EQ(goRound(true), roundFrom(controls, card + 1, true)) << "backward";
}

// A control that opens a sheet, the key that presses it, the sheet, and its first control.
struct KeyOpened {
    const char* name;
    const char* opener;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* sheet;
    const char* firstControl;
};
void PrintTo(const KeyOpened& c, std::ostream* os) { *os << c.name; }

class SheetOpenedByKey : public DashboardKeysTest, public ::testing::WithParamInterface<KeyOpened> {};

// The sheet opened with a key takes the focus at once, as the dashboard does when a sheet closes:
// its first control has it and shows it (a field by its outline and cursor, any other control by
// its ring), so that a person, or a screen reader, knows where the keys now go. Escape closes the
// sheet back onto its opener.
TEST_P(SheetOpenedByKey, TheSheetsFirstControlTakesTheFocusAndShowsIt) {
    const KeyOpened& c = GetParam();
    ASSERT_TRUE(showFamily(2));
    ASSERT_TRUE(tabTo(c.opener));
    ui.press(c.key, c.modifiers);
    settle();
    ASSERT_TRUE(runUntil([&] { return ui.isShown(c.sheet); })) << "the key opened no sheet";
    settle();

    QQuickItem* sheet = ui.findVisible(c.sheet);
    QQuickItem* focus = ui.window.activeFocusItem();
    ASSERT_TRUE(focus) << "nothing has the focus";
    EXPECT_TRUE(sheet->isAncestorOf(focus)) << "the focus is on " << focusName();
    EXPECT_TRUE(focus->activeFocusOnTab()) << "no control has the focus; it rests on " << focusName();
    EXPECT_EQ(focusName(), c.firstControl);
    if (!focus->inherits("QQuickTextInput")) {
        EXPECT_TRUE(focusRingShowsWhole(ui.window));
    }
    // Shift+Tab from the first control goes round the sheet to its last one, and Tab back.
    ui.press(Qt::Key_Backtab);
    ui.press(Qt::Key_Tab);
    EXPECT_EQ(focusName(), c.firstControl);

    ui.press(Qt::Key_Escape);
    settle();
    ASSERT_TRUE(runUntil([&] { return !ui.isShown(c.sheet); })) << "Escape closes the sheet";
    ASSERT_TRUE(runUntil([&] { return dashboard()->content() == DeviceListViewModel::Content::List; }));
    settle();
    EXPECT_EQ(focusName(), c.opener);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SheetOpenedByKey,
    ::testing::Values(
        KeyOpened{"ChildsScreenByReturn", "childCard_c-1/childArea", Qt::Key_Return, Qt::NoModifier, "childDetailView",
                  "sheetLeadingButton"},
        KeyOpened{"ChildsScreenBySpace", "childCard_c-2/childArea", Qt::Key_Space, Qt::NoModifier, "childDetailView",
                  "sheetLeadingButton"},
        KeyOpened{"ChildsScreenByKeypadEnter", "childCard_c-1/childArea", Qt::Key_Enter, Qt::KeypadModifier,
                  "childDetailView", "sheetLeadingButton"},
        KeyOpened{"AddDeviceByReturn", "childCard_c-1/addDeviceTile", Qt::Key_Return, Qt::NoModifier, "addDeviceSheet",
                  "scanOption"},
        KeyOpened{"HomeNetworkBySpace", "homeNetworkCard", Qt::Key_Space, Qt::NoModifier, "homeNetworkView",
                  "sheetTrailingButton"},
        KeyOpened{"AddChildByReturn", "barAddChildButton", Qt::Key_Return, Qt::NoModifier, "addChildView",
                  "nameField"}),
    [](const auto& info) { return std::string(info.param.name); });

// A card's name for a screen reader counts the child's devices in words that agree with the number.
TEST_F(DashboardKeysTest, ACardsAccessibleNameCountsItsDevicesInTheRightNumber) {
    service.on("GET", childrenPath,
               json(200, familyChildrenJson({{"c-0", "Leo", 0}, {"c-1", "Mia", 1}, {"c-2", "Ava", 2}})));
    ASSERT_TRUE(showDashboardWithCard("c-2"));
    struct Case {
        const char* card;
        QString name;
    };
    for (const Case& c : {Case{"childCard_c-0/childArea", QStringLiteral("\u2068Leo\u2069, 0 devices")},
                          Case{"childCard_c-1/childArea", QStringLiteral("\u2068Mia\u2069, 1 device")},
                          Case{"childCard_c-2/childArea", QStringLiteral("\u2068Ava\u2069, 2 devices")}}) {
        SCOPED_TRACE(c.card);
        QQuickItem* area = ui.find(c.card);
        ASSERT_TRUE(area);
        QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(area);
        ASSERT_TRUE(spoken);
        EXPECT_EQ(spoken->text(QAccessible::Name), c.name);
    }
}

}  // namespace
}  // namespace norvanta::parent::test


