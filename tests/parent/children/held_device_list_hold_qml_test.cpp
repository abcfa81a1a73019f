// A child with many devices, her screen opened with a click on her card and the pointer then laid
// on one of her device rows, against the scripted service: a device deleted elsewhere waits behind
// the hold. The screen must say so where the person can see it, even when the cue's own place lies
// out of the view, below the rows, and the header must count the devices the list shows, not those
// still waiting, until what waits comes in. The same for a site that comes while the pointer rests
// far down a long list of the Sites Blocked or Sites Allowed tab.

#include "ChildScreenFixture.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "dashboard/DashboardTestSupport.h"
#include "parent/children/ActivityListModel.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "qt/ItemWindow.h"

#include <QCursor>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <QSize>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

// Where the cue's own place lies, the screen shown from its top or scrolled to its end.
enum class Place { inView, belowTheView, aboveTheView };

// A window size, how many devices Mia has and where the cue's own place then lies.
struct Setting {
    QSize size;
    int devices;
    Place place;
};
void PrintTo(const Setting& s, std::ostream* os) { *os << s.size.width() << "x" << s.size.height() << "_" << s.devices; }

class HeldDeviceListScreen : public DashboardScreenTest {
public:
    // Mia's devices every one online but the last.
    explicit HeldDeviceListScreen(Setting setting)
        : setting(setting),
          mia(deviceIds(setting.devices), policyJson(false, "blacklist", "", ""), deviceIds(setting.devices).back()) {}

    void SetUp() override {
        mia.answerAt(service, deviceIds(setting.devices));
        ASSERT_TRUE(showDashboard(setting.size));
        ASSERT_TRUE(runUntil([&] {
            settle();
            return ui.findVisible("childCard_c-1/childArea") != nullptr;
        }));
        QQuickItem* card = ui.findVisible("childCard_c-1/childArea");
        ui.scrollTo(card);
        settle();
        click(sceneCentre(card).toPoint());
        ASSERT_TRUE(runUntil([&] {
            QQuickItem* screen = ui.findVisible("childDetailView");
            view = screen ? screen->property("model").value<ChildDetailViewModel*>() : nullptr;
            return view && view->deviceCount() == setting.devices;
        })) << "the click opened no screen of Mia's devices";
        settle();
        scroller = ui.findVisible("tabScroller");
        ASSERT_TRUE(scroller);
    }
    void TearDown() override {
        if (view) view->stopAllTimers();
        QCursor::setPos(QPoint(10, 10));
        QCoreApplication::processEvents();
    }

    void settle() { settleWindow(loop, ui.window); }
    // A click, the pointer come to `at`.
    void click(const QPoint& at) {
        QTest::mouseMove(&ui.window, at);
        QTest::mousePress(&ui.window, Qt::LeftButton, {}, at);
        settle();
        QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, at);
        settle();
    }

    // The pointer laid on the second device row, which the screen shows from its top; or, the
    // screen scrolled to its end, on the last thing there.
    void aimAtTheList() {
        const char* aimed = "deviceRow_d-2";
        if (setting.place == Place::aboveTheView) {
            scroller->setProperty("contentY", scroller->property("contentHeight").toReal() - scroller->height());
            settle();
            aimed = "deleteChildButton";
        }
        QQuickItem* item = ui.findVisible(aimed);
        ASSERT_TRUE(item);
        ASSERT_TRUE(sceneRect(scroller).contains(sceneRect(item))) << aimed << " is not in view";
        QTest::mouseMove(&ui.window, sceneCentre(item).toPoint());
        settle();
        ASSERT_TRUE(view->rowsHeld()) << "the device list does not hold under the pointer";
    }
    // A click on the cue, wherever it stands.
    void pressTheCue() {
        QQuickItem* bar = ui.findVisible("waitingChangesBar");
        ASSERT_TRUE(bar);
        const QPoint at = sceneCentre(bar).toPoint();
        QTest::mouseMove(&ui.window, at);
        settle();
        // The pointer on the cue still holds the list: it is the click that brings the change in.
        ASSERT_TRUE(view->deviceRows()->hasWaiting()) << "the change came in as the pointer went to the cue";
        QTest::mousePress(&ui.window, Qt::LeftButton, {}, at);
        settle();
        QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, at);
        settle();
    }
    // The device is deleted elsewhere, and the screen's next refresh reads the devices of now.
    void deletedElsewhere(const std::string& id) {
        mia.remove(id);
        const std::size_t asked = requestsTo(miaPath);
        loop.advance(15s);
        ASSERT_TRUE(runUntil([&] { return requestsTo(miaPath) > asked && view->deviceRows()->hasWaiting(); }))
            << "no refresh of the devices was answered, or its change did not wait";
        settle();
    }
    // The cue, which must say that one change waits in `list`, inside the window, in its strip
    // below the tab's view and clear of it; nullptr when none shows.
    QQuickItem* cueInItsStrip(const char* list = "Devices") {
        QQuickItem* bar = ui.findVisible("waitingChangesBar");
        if (!bar) return nullptr;
        EXPECT_EQ(bar->property("accessibleName").toString(), QStringLiteral("Show 1 change waiting in ") + list);
        const QRectF at = sceneRect(bar);
        EXPECT_TRUE(QRectF(QPointF(0, 0), ui.window.size()).contains(at))
            << "the cue stands outside the window, at y " << at.y() << " of " << ui.window.height();
        QQuickItem* strip = ui.findVisible("waitingCueStrip");
        EXPECT_TRUE(strip && sceneRect(strip).contains(at)) << "the cue stands outside its strip";
        const QRectF viewport = sceneRect(scroller);
        EXPECT_FALSE(viewport.intersects(at)) << "the cue stands over the tab's view, at y " << at.y()
                                              << "; the view is " << viewport.top() << " to " << viewport.bottom();
        return bar;
    }
    // Where each device row stands in the window.
    std::map<std::string, qreal> rowTops() { return rowTops(view->deviceRows(), "deviceRow_"); }
    // Where each row of `rows` that is made (named `prefix` and its key) stands in the window.
    std::map<std::string, qreal> rowTops(const KeyedListModel* rows, const std::string& prefix) {
        std::map<std::string, qreal> tops;
        for (const auto& key : keysOf(rows)) {
            if (QQuickItem* row = ui.find((prefix + key).c_str())) tops[key] = row->mapToScene(QPointF(0, 0)).y();
        }
        return tops;
    }
    // What the header's online count reads.
    std::string header() {
        QQuickItem* text = ui.findVisible("onlineText");
        return text ? text->property("text").toString().toStdString() : "(no count)";
    }
    static QRectF sceneRect(const QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    const Setting setting;
    MiaAtTheService mia;
    ChildDetailViewModel* view = nullptr;
    QQuickItem* scroller = nullptr;
};

class HeldDeviceListTest : public HeldDeviceListScreen, public ::testing::WithParamInterface<Setting> {
public:
    HeldDeviceListTest() : HeldDeviceListScreen(GetParam()) {}
};

// The cue says that a change waits, and in which list, where the person sees it: in its strip below
// the tab's view, however far the list's rows are from it, covering none of them; nothing moved to
// show it. A click on it there brings the change in.
TEST_P(HeldDeviceListTest, TheCueOfTheHeldListShowsInTheView) {
    aimAtTheList();
    if (HasFatalFailure()) return;
    const auto tops = rowTops();
    const qreal contentY = scroller->property("contentY").toReal();

    deletedElsewhere("d-1");
    if (HasFatalFailure()) return;
    EXPECT_EQ(rowTops(), tops) << "the rows moved under the resting pointer";
    EXPECT_EQ(scroller->property("contentY").toReal(), contentY) << "the view scrolled";
    QQuickItem* bar = cueInItsStrip();
    ASSERT_TRUE(bar) << "nothing says that a change waits";

    pressTheCue();
    if (HasFatalFailure()) return;
    EXPECT_EQ(keysOf(view->deviceRows()).size(), std::size_t(setting.devices - 1))
        << "a click on the cue did not bring the change in";
}

class KeyboardHeldTest : public HeldDeviceListScreen, public ::testing::WithParamInterface<QSize> {
public:
    KeyboardHeldTest() : HeldDeviceListScreen({GetParam(), 11, Place::belowTheView}) {}

    // The device row that has the keyboard focus, or nullptr.
    QQuickItem* focusedRow() {
        for (QQuickItem* item = ui.window.activeFocusItem(); item; item = item->parentItem()) {
            if (item->objectName().startsWith(QLatin1String("deviceRow_"))) return item;
        }
        return nullptr;
    }
    // The cue in its strip, and clear of the focused row.
    void expectTheCueClearOf(QQuickItem* row) {
        QQuickItem* bar = cueInItsStrip();
        ASSERT_TRUE(bar) << "nothing says that a change waits";
        const QRectF at = sceneRect(bar);
        EXPECT_FALSE(at.intersects(sceneRect(row)))
            << "the cue covers the focused row: cue " << at.top() << " to " << at.bottom() << ", row "
            << sceneRect(row).top() << " to " << sceneRect(row).bottom();
    }
};

// The keyboard holds the list: the pointer on the title bar, Tab has come down the device rows to
// one at the foot of the view. The cue that shows there then leaves that row in sight, and the next
// one that Tab reaches.
TEST_P(KeyboardHeldTest, TheCueLeavesTheFocusedRowInSight) {
    QTest::mouseMove(&ui.window, QPoint(ui.window.width() / 2, 10));
    settle();
    QQuickItem* row = nullptr;
    for (int tabs = 0; tabs < 40; ++tabs) {
        ui.press(Qt::Key_Tab);
        settle();
        row = focusedRow();
        // Scrolled into view by the focus, a margin above the foot.
        if (row && sceneRect(row).bottom() > sceneRect(scroller).bottom() - 24) break;
        row = nullptr;
    }
    ASSERT_TRUE(row) << "Tab never reached a device row at the foot of the view";
    ASSERT_TRUE(view->rowsHeld()) << "the device list does not hold for the keyboard";
    const auto tops = rowTops();

    deletedElsewhere("d-1");
    if (HasFatalFailure()) return;
    EXPECT_EQ(rowTops(), tops) << "the rows moved under the focus";
    expectTheCueClearOf(row);

    ui.press(Qt::Key_Tab);
    settle();
    row = focusedRow();
    ASSERT_TRUE(row) << "Tab left the device rows";
    expectTheCueClearOf(row);
}

INSTANTIATE_TEST_SUITE_P(Sizes, KeyboardHeldTest,
                         ::testing::Values(QSize(390, 560), QSize(390, 844), QSize(1024, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

// How the held changes come in: the pointer leaves the lists for the title bar, or presses the cue.
struct Release {
    const char* name;
    void (*act)(HeldDeviceListScreen&);
};
void PrintTo(const Release& r, std::ostream* os) { *os << r.name; }

const Release releases[] = {
    {"PointerLeaves",
     [](HeldDeviceListScreen& t) {
         QTest::mouseMove(&t.ui.window, QPoint(t.ui.window.width() / 2, 10));
         t.settle();
     }},
    {"CuePressed", [](HeldDeviceListScreen& t) { t.pressTheCue(); }},
};

const Setting settings[] = {
    {{390, 560}, 11, Place::belowTheView}, {{390, 844}, 11, Place::belowTheView},
    {{1024, 768}, 11, Place::belowTheView}, {{390, 560}, 11, Place::aboveTheView},
    {{1024, 768}, 11, Place::aboveTheView}, {{390, 844}, 3, Place::inView},
};

std::string settingName(const Setting& s) {
    static const char* const places[] = {"InView", "BelowTheView", "AboveTheView"};
    return std::to_string(s.size.width()) + "x" + std::to_string(s.size.height()) + "_" + std::to_string(s.devices) +
           "Devices_Place" + places[static_cast<int>(s.place)];
}

INSTANTIATE_TEST_SUITE_P(Settings, HeldDeviceListTest, ::testing::ValuesIn(settings),
                         [](const auto& info) { return settingName(info.param); });

// A tab whose list of sites is long, its cue's place above it: the tab button that shows it, whether
// its sites are blocked ones, and its list.
struct SitesTab {
    const char* name;
    const char* button;
    bool blocked;
    const ActivityListModel* (*rows)(ChildDetailViewModel&);
    QSize size;
};
void PrintTo(const SitesTab& t, std::ostream* os) { *os << t.name; }

class HeldSitesListTest : public HeldDeviceListScreen, public ::testing::WithParamInterface<SitesTab> {
public:
    static constexpr int sites = 60;
    HeldSitesListTest() : HeldDeviceListScreen({GetParam().size, 1, Place::aboveTheView}) {
        std::vector<std::string> domains;
        for (int i = 0; i < sites; ++i) domains.push_back("site-" + std::to_string(i) + ".example");
        mia.setLogs(entries(domains, GetParam().blocked, 1));
    }
    const ActivityListModel* rows() { return GetParam().rows(*view); }
};

// Scrolled far down a long list of sites, the pointer resting on one: a site that comes meanwhile
// waits, and the cue says so in its strip below the view; nothing moved to show it. A click on it there brings the site in.
TEST_P(HeldSitesListTest, TheCueOfTheHeldSitesShowsInTheView) {
    const SitesTab& tab = GetParam();
    QQuickItem* button = ui.findVisible(tab.button);
    ASSERT_TRUE(button);
    click(sceneCentre(button).toPoint());
    ASSERT_TRUE(runUntil([&] {
        settle();
        return keysOf(rows()).size() == std::size_t(sites);
    })) << tab.name << " did not show the child's " << sites << " sites";

    scroller->setProperty("contentY", scroller->property("contentHeight").toReal() / 2);
    settle();
    // The site row standing whole nearest the middle of the view.
    const QRectF viewport = sceneRect(scroller);
    QQuickItem* aimed = nullptr;
    for (const auto& key : keysOf(rows())) {
        QQuickItem* row = ui.findVisible(("siteRow_" + key).c_str());
        if (!row || !viewport.contains(sceneRect(row))) continue;
        if (!aimed || std::abs(sceneCentre(row).y() - viewport.center().y()) <
                          std::abs(sceneCentre(aimed).y() - viewport.center().y()))
            aimed = row;
    }
    ASSERT_TRUE(aimed) << "no site row stands in the view";
    QTest::mouseMove(&ui.window, sceneCentre(aimed).toPoint());
    settle();
    ASSERT_TRUE(view->rowsHeld()) << "the sites do not hold under the pointer";
    const auto tops = rowTops(rows(), "siteRow_");
    const qreal contentY = scroller->property("contentY").toReal();

    mia.addLog(logJson(1000, "new.example", tab.blocked, "2026-01-02T00:00:00Z"));
    const std::size_t asked = requestsTo("/api/v1/devices/d-1/logs");
    loop.advance(2s);
    ASSERT_TRUE(runUntil([&] { return requestsTo("/api/v1/devices/d-1/logs") > asked && rows()->hasWaiting(); }))
        << "no poll of the sites was answered, or the new site did not wait";
    settle();
    EXPECT_EQ(rowTops(rows(), "siteRow_"), tops) << "the rows moved under the resting pointer";
    EXPECT_EQ(scroller->property("contentY").toReal(), contentY) << "the view scrolled";
    QQuickItem* bar = cueInItsStrip(tab.blocked ? "Blocked Sites" : "Sites Visited");
    ASSERT_TRUE(bar) << "nothing says that a change waits";

    // The pointer on the cue still holds the list: it is the click that brings the site in.
    const QPoint onCue = sceneCentre(bar).toPoint();
    QTest::mouseMove(&ui.window, onCue);
    settle();
    ASSERT_TRUE(rows()->hasWaiting()) << "the site came in as the pointer went to the cue";
    QTest::mousePress(&ui.window, Qt::LeftButton, {}, onCue);
    settle();
    QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, onCue);
    settle();
    EXPECT_EQ(keysOf(rows()).size(), std::size_t(sites + 1)) << "a click on the cue did not bring the site in";
}

const SitesTab sitesTabs[] = {
    {"SitesBlocked_390x844", "tab1", true, [](ChildDetailViewModel& v) -> const ActivityListModel* { return v.blockedLogs(); },
     {390, 844}},
    {"SitesBlocked_1024x768", "tab1", true,
     [](ChildDetailViewModel& v) -> const ActivityListModel* { return v.blockedLogs(); }, {1024, 768}},
    {"SitesAllowed_390x844", "tab2", false,
     [](ChildDetailViewModel& v) -> const ActivityListModel* { return v.allowedLogs(); }, {390, 844}},
    {"SitesAllowed_1024x768", "tab2", false,
     [](ChildDetailViewModel& v) -> const ActivityListModel* { return v.allowedLogs(); }, {1024, 768}},
};

INSTANTIATE_TEST_SUITE_P(Tabs, HeldSitesListTest, ::testing::ValuesIn(sitesTabs),
                         [](const auto& info) { return std::string(info.param.name); });

class HeldHeaderTest : public HeldDeviceListScreen,
                       public ::testing::WithParamInterface<std::tuple<Setting, Release>> {
public:
    HeldHeaderTest() : HeldDeviceListScreen(std::get<0>(GetParam())) {}
};

// The header counts what the held list shows: the deleted device still stands in it, and is
// counted, until the changes come in, and then the list and the header lose it together.
TEST_P(HeldHeaderTest, TheHeaderCountsTheDevicesTheHeldListShows) {
    const Release& release = std::get<1>(GetParam());
    const int n = setting.devices;
    const std::string before = std::to_string(n - 1) + "/" + std::to_string(n) + " online";
    const std::string after = std::to_string(n - 2) + "/" + std::to_string(n - 1) + " online";
    ASSERT_EQ(header(), before);
    aimAtTheList();
    if (HasFatalFailure()) return;
    deletedElsewhere("d-1");
    if (HasFatalFailure()) return;
    ASSERT_EQ(keysOf(view->deviceRows()).size(), std::size_t(n)) << "the list did not hold";
    EXPECT_EQ(header(), before) << "the header does not count what the held list shows";

    release.act(*this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(keysOf(view->deviceRows()).size(), std::size_t(n - 1)) << "what waited never came in";
    EXPECT_EQ(header(), after) << "the header did not come in with the list";
}

INSTANTIATE_TEST_SUITE_P(SettingsAndReleases, HeldHeaderTest,
                         ::testing::Combine(::testing::ValuesIn(settings), ::testing::ValuesIn(releases)),
                         [](const auto& info) {
                             return settingName(std::get<0>(info.param)) + "_" + std::get<1>(info.param).name;
                         });

// Mia with twelve devices, her screen shown from its top: the view's foot cuts through her rows.
class CueStripTest : public HeldDeviceListScreen, public ::testing::WithParamInterface<QSize> {
public:
    CueStripTest() : HeldDeviceListScreen({GetParam(), 12, Place::belowTheView}) {}

    // The pointer away from the lists, over the title bar.
    void pointerAway() {
        QTest::mouseMove(&ui.window, QPoint(ui.window.width() / 2, 10));
        settle();
    }
    // Tab (or Shift+Tab) until the focus is in `name`; whether it got there.
    bool tabTo(const char* name, bool backwards = false) {
        for (int presses = 0; presses < 80; ++presses) {
            if (QQuickItem* item = ui.find(name); item && holdsFocus(item)) return true;
            ui.press(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
            settle();
        }
        return false;
    }
    bool holdsFocus(const QQuickItem* item) const {
        const QQuickItem* focused = ui.window.activeFocusItem();
        return focused && (focused == item || item->isAncestorOf(focused));
    }
    // The next poll of the activity on screen, answered.
    void pollActivity() {
        ASSERT_TRUE(runUntil([&] { return !view->isLoadingRecentLogs() && !view->isLoadingAllowedLogs(); }));
        const std::size_t asked = requestsTo("/api/v1/devices/d-1/logs");
        loop.advance(2s);
        ASSERT_TRUE(runUntil([&] {
            return requestsTo("/api/v1/devices/d-1/logs") > asked && !view->isLoadingRecentLogs() &&
                   !view->isLoadingAllowedLogs();
        })) << "no poll of the activity was answered";
        settle();
    }
    // The named items that stand whole in the tab's view, and where.
    std::vector<std::pair<QPointer<QQuickItem>, qreal>> namedInView() {
        std::vector<std::pair<QPointer<QQuickItem>, qreal>> tops;
        const QRectF viewport = sceneRect(scroller);
        app::test::forEachItem(scroller, [&](QQuickItem* item) {
            if (!item->isVisible()) return false;
            const QRectF at = sceneRect(item);
            if (!item->objectName().isEmpty() && item->height() > 0 && viewport.contains(at))
                tops.emplace_back(item, at.y());
            return true;
        });
        return tops;
    }
};

// The last device row in view, at the view's foot where a cue over the rows would stand, opened by
// a drag to the left; a device deleted elsewhere waits while the pointer rests on the row's red
// Unlink button: the cue shows in its strip, over none of the tab's rows, controls or texts, and
// the click there unlinks that row's device.
TEST_P(CueStripTest, TheCueCoversNothingAndAClickOnTheLastRowInViewReachesIt) {
    const QRectF viewport = sceneRect(scroller);
    // The lowest device row of which a good part shows in the view, and that part.
    QQuickItem* row = nullptr;
    std::string rowId;
    QRectF shows;
    for (const auto& id : deviceIds(setting.devices)) {
        QQuickItem* item = ui.find(("deviceRow_" + id).c_str());
        if (!item || !item->isVisible()) continue;
        const QRectF part = sceneRect(item).intersected(viewport);
        if (part.height() < 30) continue;
        row = item;
        rowId = id;
        shows = part;
    }
    ASSERT_TRUE(row) << "no device row shows in the view";
    const QPointF from = shows.center();
    QTest::mouseMove(&ui.window, from.toPoint());
    QTest::mousePress(&ui.window, Qt::LeftButton, {}, from.toPoint());
    settle();
    movePressed(ui.window, from, {-120, 0});
    QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, (from + QPointF(-120, 0)).toPoint());
    settle();
    QQuickItem* unlink = partOf(row, "unlinkStripButton");
    ASSERT_TRUE(unlink && unlink->isEnabled()) << "the drag did not open " << rowId << "'s strip";
    // Its inner edge, at the foot of what shows of it.
    const QRectF button = sceneRect(unlink).intersected(viewport);
    const QPoint aim(int(button.left()) + 8, int(button.bottom()) - 6);
    QTest::mouseMove(&ui.window, aim);
    settle();

    deletedElsewhere(rowId == "d-1" ? "d-2" : "d-1");
    if (HasFatalFailure()) return;
    QQuickItem* bar = cueInItsStrip();
    ASSERT_TRUE(bar) << "nothing says that a change waits";
    EXPECT_FALSE(sceneRect(bar).contains(QPointF(aim))) << "the cue stands under the pointer";

    QTest::mousePress(&ui.window, Qt::LeftButton, {}, aim);
    settle();
    QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, aim);
    settle();
    ASSERT_TRUE(view->showUnlinkConfirmation()) << "the click on " << rowId << "'s Unlink button asked nothing";
    ASSERT_TRUE(view->deviceToUnlink().has_value());
    EXPECT_EQ(view->deviceToUnlink()->id, rowId) << "the click went to another device";
}

// The keyboard's focus on a device row, given by Tab, holds the devices and nothing below them:
// the activity of now comes in at once, and no cue speaks for it.
TEST_P(CueStripTest, AFocusedDeviceRowDoesNotHoldTheRecentActivity) {
    pointerAway();
    ASSERT_TRUE(tabTo("deviceRow_d-1")) << "Tab never reached the first device row";
    ASSERT_TRUE(view->rowsHeld()) << "the focused device row holds nothing";
    mia.setLogs(logJson(1, "youtube.com", false) + "," + logJson(2, "reddit.com", false));
    pollActivity();
    if (HasFatalFailure()) return;
    EXPECT_EQ(keysOf(view->recentLogs()), (std::vector<std::string>{"youtube.com", "reddit.com"}))
        << "the recent activity held for a focus on a device row";
    EXPECT_FALSE(ui.findVisible("waitingChangesBar")) << "a cue shows for a list nobody aims at";
}

// On Sites Allowed, a site typed in the allowed list's field, then Escape: the focus is on the "+"
// below the sites visited, which it does not aim at; a visit comes in at once, and no cue shows.
TEST_P(CueStripTest, ThePlusOfTheAllowedListDoesNotHoldTheSitesVisited) {
    click(sceneCentre(ui.findVisible("tab2")).toPoint());
    ASSERT_TRUE(runUntil([&] {
        settle();
        return !view->isLoadingAllowedLogs() && ui.findVisible("sitesAllowedField");
    }));
    pointerAway();
    ASSERT_TRUE(tabTo("sitesAllowedField")) << "Tab never reached the allowed list's field";
    for (const char c : std::string("khan.org")) QTest::keyClick(&ui.window, c);
    ui.press(Qt::Key_Escape);
    settle();
    ASSERT_EQ(ui.focused().toStdString(), "sitesAllowedAddButton") << "Escape did not leave the focus on the +";
    mia.setLogs(logJson(1, "youtube.com", false));
    pollActivity();
    if (HasFatalFailure()) return;
    EXPECT_EQ(keysOf(view->allowedLogs()), std::vector<std::string>{"youtube.com"})
        << "the sites visited held for a focus on the + below them";
    EXPECT_FALSE(ui.findVisible("waitingChangesBar")) << "a cue shows for a list nobody aims at";
}

// The focus on the 3rd device row, the rows above it out of the view; a device above the view is
// deleted elsewhere and waits. Tab down to the cue moves nothing as the cue takes the focus, and
// Return on it brings the change in leaving everything in view where it stood.
TEST_P(CueStripTest, ShowByKeyLeavesWhatIsInViewWhereItStands) {
    pointerAway();
    ASSERT_TRUE(tabTo("deviceRow_d-12")) << "Tab never reached the last device row";
    ASSERT_TRUE(tabTo("deviceRow_d-3", true)) << "Shift+Tab never came back to the 3rd device row";
    QQuickItem* first = ui.find("deviceRow_d-1");
    ASSERT_TRUE(first);
    ASSERT_LE(sceneRect(first).bottom(), sceneRect(scroller).top()) << "the first device row is in view";
    deletedElsewhere("d-1");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(cueInItsStrip());

    for (int presses = 0; presses < 80 && ui.focused() != QStringLiteral("waitingChangesBar"); ++presses) {
        const qreal contentY = scroller->property("contentY").toReal();
        ui.press(Qt::Key_Tab);
        settle();
        if (ui.focused() == QStringLiteral("waitingChangesBar")) {
            EXPECT_EQ(scroller->property("contentY").toReal(), contentY) << "the cue taking the focus scrolled the tab";
        }
    }
    ASSERT_EQ(ui.focused().toStdString(), "waitingChangesBar") << "Tab never reached the cue";
    ASSERT_EQ(keysOf(view->deviceRows()).size(), std::size_t(setting.devices)) << "the devices let go on the way";
    const auto inView = namedInView();
    ASSERT_FALSE(inView.empty());

    ui.press(Qt::Key_Return);
    settle();
    EXPECT_EQ(keysOf(view->deviceRows()).size(), std::size_t(setting.devices - 1)) << "Return brought nothing in";
    for (const auto& [item, top] : inView) {
        if (!item) continue;
        EXPECT_EQ(sceneRect(item).y(), top) << item->objectName().toStdString() << " moved as the change came in";
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, CueStripTest, ::testing::Values(QSize(390, 560), QSize(390, 844), QSize(1024, 768)),
                         [](const auto& info) {
                             return std::to_string(info.param.width()) + "x" + std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace norvanta::parent::test
