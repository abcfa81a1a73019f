// Long lists travelled with the keys a desktop list answers to, with real key events in a real
// window: Up and Down go to the previous and next row, Page Up and Page Down a view's height, Home
// and End to the first and last row (the last of a thousand, which the list has not made while the
// focus is at the top), and the focused row's ring shows whole in the view each time; Tab still
// goes on from the last row to the control after the list.

#include "ChildScreenRows.h"
#include "ChildrenTestSupport.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "app/ui/FocusReturn.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/dashboard/DeviceListViewModel.h"

#include <QQuickItem>
#include <QSize>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace norvanta::parent::test {
namespace {

class ListKeysTest;

// One list to travel: how it is put on screen, its rows' names (the row, or the item that holds
// the row's control), how many it has, the scroll view that shows it and the control Tab reaches
// after its last row. A list of rows of one height pages by a whole number of rows; a view over a
// model makes only the rows near what its scroll view shows (a repeater makes them all).
struct TravelledList {
    const char* name;
    void (*open)(ListKeysTest&);
    std::string (*rowName)(int index);
    int count;
    const char* scroller;
    const char* after;
    bool evenRows;
    bool makesRowsInView;
};

void PrintTo(const TravelledList& list, std::ostream* os) { *os << list.name; }

constexpr int thousand = 1000;
// Enough devices to fill more than two views.
constexpr int manyDevices = 40;
// Enough children that the dashboard makes only some of their cards.
constexpr int children = 150;

std::string siteName(int index) { return "site-" + std::to_string(index) + ".com"; }
std::vector<std::string> deviceIds(int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) ids.push_back("d-" + std::to_string(i));
    return ids;
}

class ListKeysTest : public ChildScreenTest,
                     public ::testing::WithParamInterface<std::tuple<TravelledList, QSize>> {
public:
    using ChildScreenTest::client;
    using ChildScreenTest::loop;

    const TravelledList& list() const { return std::get<0>(GetParam()); }
    QSize size() const { return std::get<1>(GetParam()); }

    void TearDown() override {
        if (child) child->stopAllTimers();
    }
    void settle() { settleWindow(loop, harness.window); }
    void press(Qt::Key key) {
        harness.press(key);
        settle();
    }

    // The child's screen with `deviceCount` devices and a thousand sites on each of its lists.
    void openChild(int deviceCount = 2) {
        ASSERT_TRUE(harness.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false"), {},
                                 size().width(), size().height()));
        child = harness.screen->property("model").value<ChildDetailViewModel*>();
        ASSERT_TRUE(child);
        child->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        child->loadChild();
        std::string domains;
        for (int i = 0; i < thousand; ++i) domains += (i ? ",\"" : "\"") + siteName(i) + "\"";
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(devices(deviceIds(deviceCount)), policyJson(false, "blacklist", domains, domains))));
        settle();
        ASSERT_GT(client.logs.size(), 0u) << "no activity was asked for";
        client.logs.answer(logs(""), client.logs.size() - 1);
        settle();
    }
    void openTab(const char* tab) {
        harness.tap(tab);
        settle();
        ASSERT_GT(client.logs.size(), 0u) << "choosing " << tab << " fetched nothing";
        client.logs.answer(logs(""), client.logs.size() - 1);
        settle();
    }
    // The dashboard's cards for a family of `children`, the cards of unlike heights (child n has
    // n % 4 devices).
    void openDashboard() {
        ASSERT_TRUE(harness.show(QStringLiteral("DashboardList"),
                                 QStringLiteral("animated: false; model: DeviceListViewModel {}"), {},
                                 size().width(), size().height()));
        auto* dashboard = harness.screen->property("model").value<DeviceListViewModel*>();
        ASSERT_TRUE(dashboard);
        dashboard->loadChildren();
        std::string family;
        for (int n = 0; n < children; ++n) {
            std::string list;
            for (int d = 0; d < n % 4; ++d) list += (d ? "," : "") + deviceJson("d-" + std::to_string(n) + "-" + std::to_string(d));
            family += (n ? "," : "") + std::string(R"({"id":"c-)") + std::to_string(n) +
                      R"(","family_id":"f-1","name":"Child )" + std::to_string(n) +
                      R"(","is_active":true,"created_at":"x","updated_at":"x","devices":[)" + list + "]}";
        }
        ASSERT_GT(client.children.size(), 0u) << "the dashboard asked for no children";
        client.children.answer(readJson<records::ChildrenResponse>(R"({"children":[)" + family + "]}"));
        settle();
    }

    // The index of the row that holds the keyboard focus, or -1.
    int focusedRow() const {
        for (QQuickItem* item = harness.window.activeFocusItem(); item; item = item->parentItem()) {
            const std::string name = item->objectName().toStdString();
            for (int index = 0; index < list().count && !name.empty(); ++index) {
                if (name == list().rowName(index)) return index;
            }
        }
        return -1;
    }
    QQuickItem* row(int index) const { return harness.find(list().rowName(index).c_str()); }
    QQuickItem* scroller() const { return harness.find(list().scroller); }
    // Where the row stands in the scroll view's content (which scrolling does not move).
    qreal top(int index) const {
        QQuickItem* const shown = row(index);
        if (!shown) {
            ADD_FAILURE() << list().rowName(index) << " is not made";
            return 0;
        }
        return shown->mapToItem(scroller()->property("contentItem").value<QQuickItem*>(), QPointF(0, 0)).y();
    }
    // Whether the focused row's ring shows whole inside the scroll view and the window.
    ::testing::AssertionResult ringInView() const {
        const ::testing::AssertionResult whole = focusRingShowsWhole(harness.window);
        if (!whole) return whole;
        QQuickItem* ring = shownFocusRing(harness.window.activeFocusItem());
        const QRectF drawn = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
        const QRectF view = scroller()->mapRectToScene(QRectF(0, 0, scroller()->width(), scroller()->height()));
        if (!view.intersected(QRectF(QPointF(0, 0), harness.window.size())).adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn)) {
            return ::testing::AssertionFailure() << "the ring at y " << drawn.top() << ".." << drawn.bottom()
                                                 << " is out of the view " << view.top() << ".." << view.bottom();
        }
        return ::testing::AssertionSuccess();
    }
    // `key` takes the focus to row `index`, its ring in view.
    void expectKeyGoesTo(Qt::Key key, const char* keyName, int index) {
        press(key);
        EXPECT_EQ(focusedRow(), index) << keyName << " went to " << harness.focused().toStdString();
        EXPECT_TRUE(ringInView()) << "after " << keyName;
    }

    app::test::QmlHarness harness;
    ChildDetailViewModel* child = nullptr;
};

const TravelledList lists[] = {
    {"SitesYouveAllowed",
     [](ListKeysTest& test) {
         test.openChild();
         test.openTab("tab2");
     },
     [](int index) { return "permanentRow_" + siteName(index); }, thousand, "tabScroller", "sitesAllowedField", true,
     true},
    {"RealTimeAllowedSites", [](ListKeysTest& test) { test.openChild(); },
     [](int index) { return "allowedRow_" + siteName(index); }, thousand, "tabScroller", "realTimeAllowedField",
     true, true},
    {"ChildsDevices", [](ListKeysTest& test) { test.openChild(manyDevices); },
     [](int index) { return "deviceRow_d-" + std::to_string(index); }, manyDevices, "tabScroller",
     "blockInternetSwitch", true, false},
    {"DashboardCards", [](ListKeysTest& test) { test.openDashboard(); },
     [](int index) { return "childCard_c-" + std::to_string(index); }, children, "dashboardList",
     "addAnotherChildButton", false, true},
};

TEST_P(ListKeysTest, KeysTravelTheWholeListWithTheFocusInView) {
    list().open(*this);
    if (HasFatalFailure()) return;
    QQuickItem* first = reach(harness, list().rowName(0).c_str());
    ASSERT_TRUE(first);
    QQuickItem* control = app::FocusReturn::firstControlIn(first);
    ASSERT_TRUE(control) << list().rowName(0) << " holds no control";
    control->forceActiveFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(focusedRow(), 0);
    const int last = list().count - 1;
    if (list().makesRowsInView) {
        ASSERT_EQ(row(last), nullptr) << "the list made its last row while the focus is at the top";
    }

    expectKeyGoesTo(Qt::Key_Down, "Down", 1);
    expectKeyGoesTo(Qt::Key_Up, "Up", 0);
    // Row by row past the rows made when the focus came.
    for (int i = 1; i <= 30; ++i) press(Qt::Key_Down);
    EXPECT_EQ(focusedRow(), 30) << "30 presses of Down went to " << harness.focused().toStdString();
    EXPECT_TRUE(ringInView()) << "after 30 presses of Down";
    expectKeyGoesTo(Qt::Key_Home, "Home", 0);

    // A page: the row that stands a view's height below the focused one.
    const qreal height = scroller()->height();
    const qreal from = top(0);
    const qreal pitch = top(1) - from;
    press(Qt::Key_PageDown);
    const int paged = focusedRow();
    EXPECT_TRUE(ringInView()) << "after Page Down";
    ASSERT_GT(paged, 0) << "Page Down went to " << harness.focused().toStdString();
    EXPECT_LE(top(paged) - from, height + 0.5) << "Page Down went past a view's height";
    ASSERT_TRUE(row(paged + 1));
    EXPECT_GT(top(paged + 1) - from, height) << "Page Down stopped short of a view's height";
    if (list().evenRows) {
        EXPECT_EQ(paged, int(std::floor(height / pitch))) << "a view holds " << height / pitch << " rows";
    }
    expectKeyGoesTo(Qt::Key_PageUp, "Page Up", 0);

    expectKeyGoesTo(Qt::Key_End, "End", last);
    expectKeyGoesTo(Qt::Key_Up, "Up from the last row", last - 1);
    expectKeyGoesTo(Qt::Key_Down, "Down to the last row", last);
    // Tab goes on through the row's controls (a card has two), then to the control after the list.
    for (int presses = 0; presses < 3 && focusedRow() == last; ++presses) press(Qt::Key_Tab);
    EXPECT_EQ(harness.focused().toStdString(), list().after) << "Tab from the last row";
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusedRow(), last) << "Shift+Tab back to the list";
    expectKeyGoesTo(Qt::Key_Home, "Home", 0);
    for (const std::string& warning : harness.warnings) ADD_FAILURE() << "QML warning: " << warning;
}

INSTANTIATE_TEST_SUITE_P(Lists, ListKeysTest,
                         ::testing::Combine(::testing::ValuesIn(lists),
                                            ::testing::Values(QSize(390, 560), QSize(1024, 768))),
                         [](const auto& info) {
                             const QSize size = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.width()) +
                                    "x" + std::to_string(size.height());
                         });

}  // namespace
}  // namespace norvanta::parent::test
