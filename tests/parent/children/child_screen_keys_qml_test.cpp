// The child's screen as the dashboard presents it (a sheet) worked with the keyboard alone: a key on
// a swipe row opens its strip and only the strip's button acts; Escape closes the innermost open
// thing first (a drag under way, then a row's strip, before the sheet) and never throws away a
// typed site; Tab visits every list's rows in the order they stand
// on screen, also after the service reordered them; the waiting cue brings the changes in without
// moving the view, the focus back in the list it was in; and the add buttons read as what they do.

#include "ChildScreenFixture.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "RowPointer.h"
#include "parent/children/ChildDetailViewModel.h"

#include <QAccessible>
#include <QSignalSpy>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

// A window size as its test's name says it, so that ctest lists the case readably.
void PrintTo(const QSize& size, std::ostream* os) { *os << size.width() << "x" << size.height(); }

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

class ChildScreenKeysTest : public ChildScreenFixture {
public:
    // The tab `tab` chosen from the keyboard, showing the activity `json` at once.
    void openTab(const char* tab, const std::string& json) {
        focus(tab);
        press(Qt::Key_Space);
        tabShows(tab, json);
    }
    // The child's lists reloaded with these devices and sites.
    void reload(const std::vector<std::string>& deviceIds, const std::vector<std::string>& blocked,
                const std::vector<std::string>& allowed) {
        view->reloadAfterLink();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(devices(deviceIds), policyJson(false, "blacklist", quoted(blocked), quoted(allowed)))));
        settle();
    }
    void focus(const char* name) {
        QQuickItem* item = reach(harness, name);
        ASSERT_TRUE(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        settle();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        harness.press(key, modifiers);
        settle();
    }
    std::string focused() const { return harness.focused().toStdString(); }
    // What assistive tools read as `item`'s name, isolation marks left out.
    static std::string accessibleName(QQuickItem* item) {
        QAccessibleInterface* accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        name.remove(QChar(0x2068)).remove(QChar(0x2069));
        return name.toStdString();
    }
    // Where `item` stands in the window.
    static QRectF placeOf(const QQuickItem* item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }
    // The part of the window the tab's scroll view shows.
    QRectF viewport() const {
        const QQuickItem* scroller = harness.find("tabScroller");
        return scroller ? placeOf(scroller) : QRectF();
    }
};

// ---- Escape and a device row's strip ----

// How a device row's strip came open, and where the keyboard focus is then.
struct StripOpening {
    const char* name;
    void (*open)(ChildScreenKeysTest&);
    // Where the focus is once the strip is open, and where Escape leaves it ("" for where it was).
    const char* focusedOpen;
    const char* focusedAfter;
};
void PrintTo(const StripOpening& o, std::ostream* os) { *os << o.name; }

// Tab from "Link Device" to the first device row.
void tabToTheFirstRow(ChildScreenKeysTest& t) {
    t.focus("linkDeviceButton");
    t.press(Qt::Key_Tab);
    ASSERT_EQ(t.focused(), "deviceRow_d-1") << "Tab from Link Device did not reach the first device";
}

const StripOpening stripOpenings[] = {
    {"SpaceOnTheRow",
     [](ChildScreenKeysTest& t) {
         tabToTheFirstRow(t);
         t.press(Qt::Key_Space);
     },
     "unlinkStripButton", "deviceRow_d-1"},
    {"ReturnOnTheRow",
     [](ChildScreenKeysTest& t) {
         tabToTheFirstRow(t);
         t.press(Qt::Key_Return);
     },
     "unlinkStripButton", "deviceRow_d-1"},
    // Opened by key, then the focus back on the row itself.
    {"SpaceThenBackToTheRow",
     [](ChildScreenKeysTest& t) {
         tabToTheFirstRow(t);
         t.press(Qt::Key_Space);
         t.press(Qt::Key_Backtab);
     },
     "deviceRow_d-1", "deviceRow_d-1"},
    // Swiped open with the mouse while the focus stayed on the tab bar.
    {"SwipedWithTheMouse",
     [](ChildScreenKeysTest& t) {
         t.focus("tab0");
         QQuickItem* row = reach(t.harness, "deviceRow_d-1");
         ASSERT_TRUE(row);
         const QPointF aim = sceneCentre(row);
         QTest::mouseMove(&t.harness.window, aim.toPoint());
         QTest::mousePress(&t.harness.window, Qt::LeftButton, {}, aim.toPoint());
         movePressed(t.harness.window, aim, {-120, 0});
         QTest::mouseRelease(&t.harness.window, Qt::LeftButton, {}, (aim + QPointF(-120, 0)).toPoint());
         t.settle();
         t.moveAway();
     },
     "tab0", "tab0"},
};

class StripEscapeTest : public ChildScreenKeysTest, public ::testing::WithParamInterface<StripOpening> {};

// Escape closes the open strip and nothing more: the screen stays, the focus stays on the row (or
// where it was, for a strip the mouse opened) with its ring; the next Escape closes the screen.
TEST_P(StripEscapeTest, EscapeClosesTheStripAndLeavesTheScreenOpen) {
    const StripOpening& opening = GetParam();
    open({390, 560});
    if (HasFatalFailure()) return;
    opening.open(*this);
    if (HasFatalFailure()) return;
    QQuickItem* row = harness.find("deviceRow_d-1");
    ASSERT_TRUE(row);
    QQuickItem* card = partOf(row, "deviceCard");
    ASSERT_TRUE(card);
    ASSERT_LT(card->x(), 0) << "the strip did not open";
    ASSERT_EQ(focused(), opening.focusedOpen);

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 0) << "Escape closed the child's screen with a strip open";
    EXPECT_EQ(card->x(), 0) << "the strip stayed open";
    EXPECT_EQ(focused(), opening.focusedAfter);
    EXPECT_TRUE(focusRingShowsWhole(harness.window));
    EXPECT_FALSE(view->showUnlinkConfirmation()) << "Escape asked to unlink";

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 1) << "with nothing open, Escape closes the screen";
}

INSTANTIATE_TEST_SUITE_P(Openings, StripEscapeTest, ::testing::ValuesIn(stripOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A site row's strip by key ----

// The keys that press a control.
struct PressKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
void PrintTo(const PressKey& k, std::ostream* os) { *os << k.name; }

const PressKey pressKeys[] = {
    {"Space", Qt::Key_Space, Qt::NoModifier},
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
};


// A kind of site row: how its list is shown, the row, the call its strip's button makes, the
// domain that call names, what the button says, and where the card stands open.
struct SiteRowKind {
    const char* name;
    void (*show)(ChildScreenKeysTest&);
    const char* row;
    const char* call;
    const char* domain;
    const char* buttonName;
    qreal openAt;
};
void PrintTo(const SiteRowKind& k, std::ostream* os) { *os << k.name; }

const SiteRowKind siteRowKinds[] = {
    {"RecentActivity", [](ChildScreenKeysTest& t) { t.poll(entries({"youtube.com"}, true, 1)); },
     "recentRow_youtube.com", "allowChildDomain", "youtube.com", "Allow youtube.com", 80},
    {"SitesBlocked", [](ChildScreenKeysTest& t) { t.openTab("tab1", entries({"youtube.com"}, true, 1)); },
     "siteRow_youtube.com", "allowChildDomain", "youtube.com", "Allow youtube.com", 80},
    {"SitesVisited", [](ChildScreenKeysTest& t) { t.openTab("tab2", entries({"youtube.com"}, false, 1)); },
     "siteRow_youtube.com", "blockChildDomain", "youtube.com", "Block youtube.com", 80},
    {"SitesYouveAllowed", [](ChildScreenKeysTest& t) { t.openTab("tab2", ""); }, "permanentRow_a.com",
     "removeChildAllowedDomain", "a.com", "Remove a.com", -80},
};

class SiteStripKeyTest : public ChildScreenKeysTest,
                         public ::testing::WithParamInterface<std::tuple<SiteRowKind, PressKey>> {
public:
    // The accessible name of the focused control, isolation marks left out.
    std::string focusedName() const { return accessibleName(harness.window.activeFocusItem()); }
};

// The key on a site row opens its strip with the strip's button focused and sends nothing; Escape
// closes the strip alone (the focus on the row, the screen open); the key on the button acts once,
// the row closing with the focus on it; with nothing open Escape closes the screen.
TEST_P(SiteStripKeyTest, TheKeyOpensTheStripAndOnlyItsButtonActs) {
    const auto& [kind, key] = GetParam();
    open({390, 560});
    if (HasFatalFailure()) return;
    kind.show(*this);
    if (HasFatalFailure()) return;
    QQuickItem* row = reach(harness, kind.row);
    ASSERT_TRUE(row);
    focus(kind.row);
    QQuickItem* card = partOf(row, "rowCard");
    ASSERT_TRUE(card);

    press(key.key, key.modifiers);
    EXPECT_EQ(client.count(kind.call), 0u) << "one key on the row acted";
    EXPECT_EQ(card->x(), kind.openAt) << "the key did not open the strip";
    EXPECT_EQ(focused(), "stripButton");
    EXPECT_EQ(focusedName(), kind.buttonName);
    EXPECT_TRUE(focusRingShowsWhole(harness.window));

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 0) << "Escape closed the child's screen with a strip open";
    EXPECT_EQ(card->x(), 0) << "Escape left the strip open";
    EXPECT_EQ(focused(), kind.row);
    EXPECT_EQ(client.count(kind.call), 0u) << "Escape acted";

    press(key.key, key.modifiers);
    ASSERT_EQ(focused(), "stripButton");
    press(key.key, key.modifiers);
    ASSERT_EQ(client.count(kind.call), 1u) << "the strip's button did not act";
    EXPECT_EQ(client.last(kind.call).arguments[1], kind.domain);
    EXPECT_EQ(card->x(), 0) << "the row stayed open after it acted";
    EXPECT_EQ(focused(), kind.row);
    EXPECT_EQ(sheetCloses(), 0);

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 1) << "with nothing open, Escape closes the screen";
    EXPECT_EQ(client.count(kind.call), 1u);
}

INSTANTIATE_TEST_SUITE_P(Rows, SiteStripKeyTest,
                         ::testing::Combine(::testing::ValuesIn(siteRowKinds), ::testing::ValuesIn(pressKeys)),
                         [](const ::testing::TestParamInfo<SiteStripKeyTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// The list re-sorted while the focus was above it: the Tab count planned on the order shown a
// moment before lands on another site, and its key only opens that site's strip, which names it.
TEST_F(SiteStripKeyTest, AKeyPlannedOnTheOrderBeforeAReSortActsOnNoRow) {
    open({390, 844});
    if (HasFatalFailure()) return;
    openTab("tab1", entries({"one.example", "tiktok.com", "two.example"}, true, 1));
    if (HasFatalFailure()) return;
    // Two presses of Tab from the last time window were to reach tiktok.com, the second row; the
    // list re-sorts as the person comes to the tab's top.
    focus("tab1");
    poll(entries({"two.example", "instagram.com", "one.example", "tiktok.com"}, true, 100));
    if (HasFatalFailure()) return;
    focus("blockedFilter3");
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), "siteRow_instagram.com") << "the list did not re-sort under the planned count";

    press(Qt::Key_Space);
    EXPECT_EQ(client.count("allowChildDomain"), 0u) << "a key meant for another row allowed a site";
    EXPECT_EQ(focusedName(), "Allow instagram.com") << "the open strip does not say what it would do";
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), "siteRow_instagram.com");
    EXPECT_EQ(client.count("allowChildDomain"), 0u);
}

// ---- Mia's own allowed and blocked sites on the Real-Time tab ----

// One of her lists: the control Tab leaves for its first row, that row's site, the names of its
// first two rows and their "×", the call a removal makes, what the first "×" says, words of the
// rows' names, and her sites as the service answers once the first site has gone.
struct OwnSiteList {
    const char* name;
    const char* before;
    const char* domain;
    const char* firstRow;
    const char* firstCross;
    const char* secondRow;
    const char* secondCross;
    const char* call;
    const char* crossName;
    const char* rowWords;
    std::string policyAfter;
};
void PrintTo(const OwnSiteList& l, std::ostream* os) { *os << l.name; }

const OwnSiteList ownSiteLists[] = {
    {"AllowedSites", "blockInternetSwitch", "a.com", "allowedRow_a.com", "removeAllowed_a.com", "allowedRow_b.com",
     "removeAllowed_b.com", "removeChildAllowedDomain", "Remove a.com from allowed sites", "allowed site",
     policyJson(false, "blacklist", R"("blocked-1.com","blocked-2.com")", R"("b.com")")},
    {"BlockedSites", "blockedField", "blocked-1.com", "blockedRow_blocked-1.com", "removeBlocked_blocked-1.com",
     "blockedRow_blocked-2.com", "removeBlocked_blocked-2.com", "unblockChildDomain",
     "Remove blocked-1.com from blocked sites", "blocked site",
     policyJson(false, "blacklist", R"("blocked-2.com")", R"("a.com","b.com")")},
};

class OwnSiteRowKeyTest : public ChildScreenKeysTest,
                          public ::testing::WithParamInterface<std::tuple<OwnSiteList, PressKey, QSize>> {
public:
    // The accessible name of `name`'s item, isolation marks left out.
    std::string accessibleName(const char* name) const {
        return ChildScreenKeysTest::accessibleName(harness.find(name));
    }
};

// Tab reaches the site's row, never its "×"; the key on the row removes nothing and puts the
// focus on the "×"; Escape goes back to the row; the key on the "×" removes that site alone, and
// the next row (not its "×") takes the focus, so that the same key again removes nothing more.
TEST_P(OwnSiteRowKeyTest, AKeyOnTheRowFocusesItsCrossAndOnlyTheCrossRemoves) {
    const auto& [list, key, size] = GetParam();
    open(size);
    if (HasFatalFailure()) return;
    focus(list.before);
    press(Qt::Key_Tab);
    EXPECT_EQ(focused(), list.firstRow) << "Tab did not reach the site's row";
    const std::string rowName = accessibleName(list.firstRow);
    EXPECT_NE(rowName.find(list.domain), std::string::npos)
        << "the row's name \"" << rowName << "\" does not name its site";
    EXPECT_NE(rowName.find(list.rowWords), std::string::npos) << "the row's name does not name its list";
    EXPECT_TRUE(focusRingShowsWhole(harness.window));

    press(key.key, key.modifiers);
    EXPECT_EQ(client.count(list.call), 0u) << "one key on the row removed a site";
    EXPECT_EQ(focused(), list.firstCross) << "the key did not put the focus on the row's \u00d7";
    EXPECT_EQ(accessibleName(list.firstCross), list.crossName);
    EXPECT_TRUE(focusRingShowsWhole(harness.window));

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 0) << "Escape on the \u00d7 closed the child's screen";
    EXPECT_EQ(focused(), list.firstRow) << "Escape did not give the focus back to the row";
    EXPECT_EQ(client.count(list.call), 0u);

    press(key.key, key.modifiers);
    ASSERT_EQ(focused(), list.firstCross);
    press(Qt::Key_Space);
    ASSERT_EQ(client.count(list.call), 1u) << "Space on the \u00d7 removed nothing";
    EXPECT_EQ(client.last(list.call).arguments[1], list.domain);
    client.policy.answer(readJson<records::ChildPolicy>(list.policyAfter));
    settle();
    QCoreApplication::processEvents();
    EXPECT_FALSE(harness.find(list.firstRow)) << "the removed site is still listed";
    EXPECT_EQ(focused(), list.secondRow) << "the focus did not go to the row that took the site's place";

    press(Qt::Key_Space);
    EXPECT_EQ(client.count(list.call), 1u) << "a second Space removed another site";
    EXPECT_EQ(focused(), list.secondCross);
    press(Qt::Key_Escape);
    EXPECT_EQ(focused(), list.secondRow);
    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 1) << "Escape on a row does not close the screen as on every other row";
    EXPECT_EQ(client.count(list.call), 1u);
}

INSTANTIATE_TEST_SUITE_P(Lists, OwnSiteRowKeyTest,
                         ::testing::Combine(::testing::ValuesIn(ownSiteLists), ::testing::ValuesIn(pressKeys),
                                            ::testing::Values(QSize(390, 560), QSize(1024, 768))),
                         [](const ::testing::TestParamInfo<OwnSiteRowKeyTest::ParamType>& info) {
                             const QSize size = std::get<2>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    "_" + std::to_string(size.width()) + "x" + std::to_string(size.height());
                         });

class OwnSiteRowClickTest : public ChildScreenKeysTest,
                            public ::testing::WithParamInterface<std::tuple<OwnSiteList, QSize>> {};

// The mouse sees and does what it did: one click on a row's "×" removes its site at once.
TEST_P(OwnSiteRowClickTest, OneClickOnTheCrossRemovesTheSite) {
    const auto& [list, size] = GetParam();
    open(size);
    if (HasFatalFailure()) return;
    // Scrolled to the list first: its rows are made as they come into view.
    ASSERT_TRUE(reach(harness, list.before));
    settle();
    QQuickItem* cross = reach(harness, list.firstCross);
    ASSERT_TRUE(cross);
    settle();
    const QPoint aim = sceneCentre(cross).toPoint();
    QTest::mouseMove(&harness.window, aim);
    QTest::mousePress(&harness.window, Qt::LeftButton, {}, aim);
    QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, aim);
    settle();
    ASSERT_EQ(client.count(list.call), 1u) << "the click on the \u00d7 removed nothing";
    EXPECT_EQ(client.last(list.call).arguments[1], list.domain);
}

INSTANTIATE_TEST_SUITE_P(Lists, OwnSiteRowClickTest,
                         ::testing::Combine(::testing::ValuesIn(ownSiteLists),
                                            ::testing::Values(QSize(390, 560), QSize(1024, 768))),
                         [](const ::testing::TestParamInfo<OwnSiteRowClickTest::ParamType>& info) {
                             const QSize size = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + std::to_string(size.width()) +
                                    "x" + std::to_string(size.height());
                         });

// Two strips open at once, one swiped open with the mouse and one opened by key: Escape closes the
// one the keyboard is in first, then the other, then the screen.
TEST_F(ChildScreenKeysTest, EscapeClosesTheStripTheKeyboardIsInThenTheOtherThenTheScreen) {
    open({390, 844});
    if (HasFatalFailure()) return;
    poll(entries({"youtube.com"}, false, 1));
    if (HasFatalFailure()) return;
    focus("recentRow_youtube.com");
    press(Qt::Key_Space);
    ASSERT_EQ(focused(), "stripButton");
    QQuickItem* device = reach(harness, "deviceRow_d-1");
    ASSERT_TRUE(device);
    const QPointF aim = sceneCentre(device);
    QTest::mouseMove(&harness.window, aim.toPoint());
    QTest::mousePress(&harness.window, Qt::LeftButton, {}, aim.toPoint());
    movePressed(harness.window, aim, {-120, 0});
    QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, (aim + QPointF(-120, 0)).toPoint());
    settle();
    moveAway();
    QQuickItem* deviceCard = partOf(device, "deviceCard");
    QQuickItem* siteCard = partOf(harness.find("recentRow_youtube.com"), "rowCard");
    ASSERT_TRUE(deviceCard && siteCard);
    ASSERT_EQ(deviceCard->x(), -80) << "the swipe did not open the device row";
    ASSERT_EQ(siteCard->x(), 80);
    ASSERT_EQ(focused(), "stripButton");

    press(Qt::Key_Escape);
    EXPECT_EQ(siteCard->x(), 0) << "the strip the keyboard is in did not close first";
    EXPECT_EQ(deviceCard->x(), -80);
    EXPECT_EQ(focused(), "recentRow_youtube.com");
    press(Qt::Key_Escape);
    EXPECT_EQ(deviceCard->x(), 0);
    EXPECT_EQ(sheetCloses(), 0);
    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 1);
    EXPECT_EQ(client.count("allowChildDomain"), 0u);
}

// A strip left open on the Real-Time tab waits there while another tab shows: Escape on that tab
// closes the screen, and the strip is still open when the tab comes back.
TEST_F(ChildScreenKeysTest, AStripOpenOnAHiddenTabLetsEscapeCloseTheScreen) {
    open({390, 560});
    if (HasFatalFailure()) return;
    focus("deviceRow_d-1");
    press(Qt::Key_Space);
    QQuickItem* card = partOf(harness.find("deviceRow_d-1"), "deviceCard");
    ASSERT_TRUE(card);
    ASSERT_EQ(card->x(), -80);
    openTab("tab1", entries({"youtube.com"}, true, 1));
    if (HasFatalFailure()) return;
    focus("tab1");
    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 1) << "Escape closed a strip the screen does not show";
    EXPECT_EQ(card->x(), -80);
}

// ---- Escape in a field with typed text ----

struct TypedField {
    const char* tab;  // chosen first, if not the Real-Time tab
    const char* field;
    const char* addButton;
    QString (*typed)(const ChildDetailViewModel&);
};
void PrintTo(const TypedField& f, std::ostream* os) { *os << f.field; }

const TypedField typedFields[] = {
    {nullptr, "realTimeAllowedField", "realTimeAllowedAddButton",
     [](const ChildDetailViewModel& v) { return v.newDomain(); }},
    {nullptr, "blockedField", "blockedAddButton", [](const ChildDetailViewModel& v) { return v.newBlockedDomain(); }},
    {"tab2", "sitesAllowedField", "sitesAllowedAddButton", [](const ChildDetailViewModel& v) { return v.newDomain(); }},
};

class TypedFieldEscapeTest : public ChildScreenKeysTest, public ::testing::WithParamInterface<TypedField> {};

// One Escape keeps what was typed: the screen stays, the text stays in the field, and the focus
// goes to the field's add button, shown with its ring. The next Escape closes the screen.
TEST_P(TypedFieldEscapeTest, OneEscapeKeepsTheTypedTextAndTheNextClosesTheScreen) {
    const TypedField& f = GetParam();
    open({390, 560});
    if (HasFatalFailure()) return;
    if (f.tab) openTab(f.tab, entries({"youtube.com"}, false, 1));
    focus(f.field);
    for (const char c : std::string("typed.example")) QTest::keyClick(&harness.window, c);
    settle();
    ASSERT_EQ(harness.text(f.field), QStringLiteral("typed.example"));

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 0) << "one Escape closed the screen and threw the typed site away";
    EXPECT_EQ(harness.text(f.field), QStringLiteral("typed.example"));
    EXPECT_EQ(f.typed(*view), QStringLiteral("typed.example"));
    EXPECT_EQ(focused(), f.addButton) << "the focus did not leave the field for its add button";
    EXPECT_TRUE(focusRingShowsWhole(harness.window));
    QQuickItem* button = harness.find(f.addButton);
    ASSERT_TRUE(button);
    EXPECT_TRUE(viewport().contains(placeOf(button))) << "the focused button is out of view";

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 1) << "the focus out of the field, Escape closes the screen";
}

INSTANTIATE_TEST_SUITE_P(Fields, TypedFieldEscapeTest, ::testing::ValuesIn(typedFields),
                         [](const auto& info) { return std::string(info.param.field); });

// ---- Tab in the order of the rows on screen ----

// A list of the screen: how it shows three rows, how the service changes them, the control right
// before the list, the prefix of the names Tab reaches in its rows, and its model.
struct TabList {
    const char* name;
    void (*show)(ChildScreenKeysTest&, const std::vector<std::string>&);
    const char* before;
    const char* prefix;
    const KeyedListModel* (*model)(ChildScreenKeysTest&);
};
void PrintTo(const TabList& l, std::ostream* os) { *os << l.name; }

const TabList tabLists[] = {
    {"SitesBlocked",
     [](ChildScreenKeysTest& t, const std::vector<std::string>& sites) {
         if (!t.harness.isShown("blockedFilter3")) {
             t.openTab("tab1", entries(sites, true, 1));
         } else {
             t.poll(entries(sites, true, 100));
         }
     },
     "blockedFilter3", "siteRow_",
     [](ChildScreenKeysTest& t) -> const KeyedListModel* { return t.view->blockedLogs(); }},
    {"SitesVisited",
     [](ChildScreenKeysTest& t, const std::vector<std::string>& sites) {
         if (!t.harness.isShown("allowedFilter3")) {
             t.openTab("tab2", entries(sites, false, 1));
         } else {
             t.poll(entries(sites, false, 100));
         }
     },
     "allowedFilter3", "siteRow_",
     [](ChildScreenKeysTest& t) -> const KeyedListModel* { return t.view->allowedLogs(); }},
    {"SitesYouveAllowed",
     [](ChildScreenKeysTest& t, const std::vector<std::string>& sites) {
         t.reload({"d-1", "d-2"}, {}, sites);
         if (!t.harness.isShown("allowedFilter3")) t.openTab("tab2", "");
     },
     "allowedFilter3", "permanentRow_",
     [](ChildScreenKeysTest& t) -> const KeyedListModel* { return t.view->allowedDomainRows(); }},
    {"RecentActivity",
     [](ChildScreenKeysTest& t, const std::vector<std::string>& sites) { t.poll(entries(sites, false, 100)); },
     "blockInternetSwitch", "recentRow_",
     [](ChildScreenKeysTest& t) -> const KeyedListModel* { return t.view->recentLogs(); }},
    {"AllowedSites",
     [](ChildScreenKeysTest& t, const std::vector<std::string>& sites) { t.reload({"d-1"}, {}, sites); },
     "blockInternetSwitch", "allowedRow_",
     [](ChildScreenKeysTest& t) -> const KeyedListModel* { return t.view->allowedDomainRows(); }},
    {"BlockedSites",
     [](ChildScreenKeysTest& t, const std::vector<std::string>& sites) { t.reload({"d-1"}, sites, {}); },
     "realTimeAllowedField", "blockedRow_",
     [](ChildScreenKeysTest& t) -> const KeyedListModel* { return t.view->blockedDomainRows(); }},
    {"Devices", [](ChildScreenKeysTest& t, const std::vector<std::string>& ids) { t.reload(ids, {}, {}); },
     "linkDeviceButton", "deviceRow_",
     [](ChildScreenKeysTest& t) -> const KeyedListModel* { return t.view->deviceRows(); }},
};

// What the service's next answer does to the three rows shown.
struct RowChange {
    const char* name;
    std::vector<std::string> first;
    std::vector<std::string> then;
};
void PrintTo(const RowChange& c, std::ostream* os) { *os << c.name; }

const RowChange rowChanges[] = {
    // The last one visited again: it comes first, the rows kept by their site.
    {"LastComesFirst",
     {"one.example", "two.example", "three.example"},
     {"three.example", "one.example", "two.example"}},
    {"FirstGoesLast", {"one.example", "two.example", "three.example"}, {"two.example", "three.example", "one.example"}},
    {"NewFirst", {"two.example", "three.example"}, {"one.example", "two.example", "three.example"}},
};

class TabOrderTest : public ChildScreenKeysTest,
                     public ::testing::WithParamInterface<std::tuple<TabList, RowChange>> {};

// Tab from the control before the list visits its rows top to bottom, as the screen shows them.
TEST_P(TabOrderTest, TabVisitsTheRowsInTheOrderTheyStandOnScreen) {
    const auto& [list, change] = GetParam();
    open({390, 844});
    if (HasFatalFailure()) return;
    const bool devicesList = std::string(list.prefix) == "deviceRow_";
    // Device ids are no domains: the same change, with ids.
    const auto names = [&](const std::vector<std::string>& sites) {
        std::vector<std::string> ids;
        for (const auto& site : sites) ids.push_back(devicesList ? "d-" + site.substr(0, site.find('.')) : site);
        return ids;
    };
    list.show(*this, names(change.first));
    if (HasFatalFailure()) return;
    list.show(*this, names(change.then));
    if (HasFatalFailure()) return;
    moveAway();
    ASSERT_EQ(keysOf(list.model(*this)), names(change.then)) << "the list did not take the change";

    // The rows as the screen shows them, top to bottom (each brought into view and laid out).
    const QQuickItem* content = harness.find("tabScroller")->property("contentItem").value<QQuickItem*>();
    std::vector<std::string> shown;
    qreal lastY = -1e9;
    for (const auto& key : keysOf(list.model(*this))) {
        const std::string name = list.prefix + key;
        QQuickItem* row = reach(harness, name.c_str());
        ASSERT_TRUE(row);
        settle();
        const qreal y = row->mapToItem(content, QPointF(0, 0)).y();
        EXPECT_GT(y, lastY) << name << " does not stand below the row before it";
        lastY = y;
        shown.push_back(name);
    }

    focus(list.before);
    std::vector<std::string> visited;
    for (const auto& name : harness.tabOrder(4 * int(shown.size()) + 4)) {
        if (name.rfind(list.prefix, 0) != 0) continue;
        if (std::find(visited.begin(), visited.end(), name) != visited.end()) break;
        visited.push_back(name);
    }
    EXPECT_EQ(visited, shown);
}

INSTANTIATE_TEST_SUITE_P(Lists, TabOrderTest,
                         ::testing::Combine(::testing::ValuesIn(tabLists), ::testing::ValuesIn(rowChanges)),
                         [](const ::testing::TestParamInfo<TabOrderTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// ---- The waiting cue brings the changes in where the person is ----

// A place of the cue: how its tab is shown, the control the focus starts on (which holds its
// list) and what then waits.
struct CuePlace {
    const char* name;
    void (*show)(ChildScreenKeysTest&);
    const char* from;
    void (*bringChange)(ChildScreenKeysTest&);
};
void PrintTo(const CuePlace& p, std::ostream* os) { *os << p.name; }

// Three devices and two sites of recent activity.
void showTheRealTimeTab(ChildScreenKeysTest& t) {
    t.reload({"d-1", "d-2", "d-3"}, {}, {});
    t.poll(entries({"youtube.com", "reddit.com"}, false, 1));
}

const CuePlace cuePlaces[] = {
    // The cue of the devices, reached from the last device down the whole tab.
    {"RealTime", showTheRealTimeTab, "deviceRow_d-3/removeDeviceButton",
     [](ChildScreenKeysTest& t) { t.refreshDevices({"d-1", "d-2", "d-3", "d-4"}); }},
    // The device the focus came from goes.
    {"DevicesRowGone", showTheRealTimeTab, "deviceRow_d-3/removeDeviceButton",
     [](ChildScreenKeysTest& t) { t.refreshDevices({"d-1", "d-2"}); }},
    {"RealTimeActivity", showTheRealTimeTab, "recentRow_youtube.com",
     [](ChildScreenKeysTest& t) { t.poll(entries({"youtube.com"}, false, 10)); }},
    {"SitesBlocked",
     [](ChildScreenKeysTest& t) { t.openTab("tab1", entries({"youtube.com", "reddit.com"}, true, 1)); },
     "siteRow_youtube.com",
     [](ChildScreenKeysTest& t) { t.poll(entries({"tiktok.com", "youtube.com", "reddit.com"}, true, 10)); }},
    // Another site looked up again comes to the top: the site the focus was on moves down.
    {"SitesBlockedRowMovedDown",
     [](ChildScreenKeysTest& t) { t.openTab("tab1", entries({"youtube.com", "reddit.com"}, true, 1)); },
     "siteRow_youtube.com",
     [](ChildScreenKeysTest& t) { t.poll(entries({"reddit.com", "youtube.com"}, true, 10)); }},
    {"SitesAllowed",
     [](ChildScreenKeysTest& t) { t.openTab("tab2", entries({"youtube.com", "reddit.com"}, false, 1)); },
     "siteRow_youtube.com",
     [](ChildScreenKeysTest& t) { t.poll(entries({"tiktok.com", "youtube.com", "reddit.com"}, false, 10)); }},
};

class WaitingCueKeyTest : public ChildScreenKeysTest,
                          public ::testing::WithParamInterface<std::tuple<CuePlace, PressKey, QSize>> {};

// The cue reached by Tab after the tab's content and pressed: what waited comes in, and the focus
// goes back to the control it came to the cue from, which stands where it stood, in view, with its
// ring.
TEST_P(WaitingCueKeyTest, ItsKeyBringsTheChangesInAndMovesNothing) {
    const auto& [place, key, size] = GetParam();
    open(size);
    if (HasFatalFailure()) return;
    place.show(*this);
    if (HasFatalFailure()) return;
    focus(place.from);
    place.bringChange(*this);
    if (HasFatalFailure()) return;
    // The cue stands after the tab's content: Tab goes on down the tab, which keeps the list held.
    QQuickItem* standing = nullptr;
    for (int i = 0; i < 60 && focused() != "waitingChangesBar"; ++i) {
        standing = harness.window.activeFocusItem();
        press(Qt::Key_Tab);
    }
    ASSERT_EQ(focused(), "waitingChangesBar");
    ASSERT_TRUE(standing);
    const qreal standingY = placeOf(standing).y();

    press(key.key, key.modifiers);
    EXPECT_FALSE(harness.isShown("waitingChangesBar")) << "nothing came in";
    QQuickItem* landing = harness.window.activeFocusItem();
    ASSERT_EQ(landing, standing) << "the focus went to " << focused() << ", not back where it came from";
    // Where the tab fits its view there is nothing to scroll: a row that came above moves it.
    const QQuickItem* scroller = harness.find("tabScroller");
    if (scroller->property("contentHeight").toReal() > scroller->height()) {
        EXPECT_EQ(placeOf(landing).y(), standingY) << focused() << " does not stand where it stood";
    }
    EXPECT_TRUE(viewport().contains(placeOf(landing))) << "the focused row is out of view";
    // A field shows its own frame, not a ring.
    if (!(landing->flags() & QQuickItem::ItemAcceptsInputMethod)) {
        EXPECT_TRUE(focusRingShowsWhole(harness.window));
    }
}

INSTANTIATE_TEST_SUITE_P(Places, WaitingCueKeyTest,
                         ::testing::Combine(::testing::ValuesIn(cuePlaces), ::testing::ValuesIn(pressKeys),
                                            ::testing::Values(QSize(390, 560), QSize(1024, 768))),
                         [](const ::testing::TestParamInfo<WaitingCueKeyTest::ParamType>& info) {
                             const QSize size = std::get<2>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name +
                                    "_" + std::to_string(size.width()) + "x" + std::to_string(size.height());
                         });

// ---- Escape during a drag ----

// A swipe row dragged with the mouse: how its list is shown, the row, its card, the drag, whether
// the row is opened from the keyboard first, and the call its release would make.
struct DraggedRow {
    const char* name;
    void (*show)(ChildScreenKeysTest&);
    const char* row;
    const char* card;
    qreal dx;
    bool openFirst;
    const char* call;
};
void PrintTo(const DraggedRow& r, std::ostream* os) { *os << r.name; }

const DraggedRow draggedRows[] = {
    {"RecentActivity", [](ChildScreenKeysTest& t) { t.poll(entries({"youtube.com"}, false, 1)); },
     "recentRow_youtube.com", "rowCard", 120, false, "allowChildDomain"},
    {"SitesBlocked", [](ChildScreenKeysTest& t) { t.openTab("tab1", entries({"youtube.com"}, true, 1)); },
     "siteRow_youtube.com", "rowCard", 120, false, "allowChildDomain"},
    {"SitesVisited", [](ChildScreenKeysTest& t) { t.openTab("tab2", entries({"youtube.com"}, false, 1)); },
     "siteRow_youtube.com", "rowCard", 120, false, "blockChildDomain"},
    // Released, the drag would open the row.
    {"Device", [](ChildScreenKeysTest&) {}, "deviceRow_d-1", "deviceCard", -120, false, nullptr},
    // An open row dragged back a little: released, the drag would close it; given up, it stays open.
    {"OpenDevice", [](ChildScreenKeysTest&) {}, "deviceRow_d-1", "deviceCard", -40, true, nullptr},
};

class DragEscapeTest : public ChildScreenKeysTest, public ::testing::WithParamInterface<DraggedRow> {};

// Escape with the mouse button still down gives the drag up: the card goes back where it was, the
// screen stays, and neither the moves nor the release that follow do anything. The next Escape
// does what it does with no drag: closes the open strip, then the screen.
TEST_P(DragEscapeTest, EscapeGivesTheDragUpAndTheReleaseDoesNothing) {
    const DraggedRow& dragged = GetParam();
    open({390, 560});
    if (HasFatalFailure()) return;
    dragged.show(*this);
    if (HasFatalFailure()) return;
    QQuickItem* row = reach(harness, dragged.row);
    ASSERT_TRUE(row);
    if (dragged.openFirst) {
        focus(dragged.row);
        press(Qt::Key_Space);
    }
    // The keyboard focus away from the row, where Escape would close the screen.
    focus("tab0");
    QQuickItem* card = partOf(row, dragged.card);
    ASSERT_TRUE(card);
    const qreal rest = card->x();
    ASSERT_EQ(rest, dragged.openFirst ? -80 : 0);
    const auto calls = [&] {
        return dragged.call ? client.count(dragged.call) : std::size_t(view->showUnlinkConfirmation() ? 1 : 0);
    };

    const QPointF aim = sceneCentre(row);
    QTest::mouseMove(&harness.window, aim.toPoint());
    QTest::mousePress(&harness.window, Qt::LeftButton, {}, aim.toPoint());
    movePressed(harness.window, aim, {dragged.dx, 0});
    settle();
    ASSERT_NE(card->x(), rest) << "the drag did not move the card";

    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 0) << "Escape during a drag closed the child's screen";
    EXPECT_EQ(card->x(), rest) << "the card did not go back where the drag found it";

    // The pointer goes on past the threshold and is released there.
    const QPointF far = aim + QPointF(dragged.dx * 1.5, 0);
    movePressed(harness.window, aim + QPointF(dragged.dx, 0), {dragged.dx / 2, 0});
    settle();
    EXPECT_EQ(card->x(), rest) << "the card follows a drag given up";
    QTest::mouseRelease(&harness.window, Qt::LeftButton, {}, far.toPoint());
    settle();
    EXPECT_EQ(card->x(), rest) << "the release of a drag given up moved the card";
    EXPECT_EQ(calls(), 0u) << "the release of a drag given up acted";
    EXPECT_EQ(sheetCloses(), 0);

    moveAway();
    if (dragged.openFirst) {
        press(Qt::Key_Escape);
        EXPECT_EQ(card->x(), 0) << "the next Escape did not close the open strip";
        EXPECT_EQ(sheetCloses(), 0);
    }
    press(Qt::Key_Escape);
    EXPECT_EQ(sheetCloses(), 1) << "with nothing open, Escape closes the screen";
    EXPECT_EQ(calls(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Rows, DragEscapeTest, ::testing::ValuesIn(draggedRows),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- What the add buttons are called ----

TEST_F(ChildScreenKeysTest, TheAddButtonsReadAsWhatTheyDo) {
    open({390, 844});
    if (HasFatalFailure()) return;
    const auto nameOf = [&](const char* button) {
        QQuickItem* item = reach(harness, button);
        QAccessibleInterface* accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
        return accessible ? accessible->text(QAccessible::Name).toStdString() : std::string("<none>");
    };
    EXPECT_EQ(nameOf("realTimeAllowedAddButton"), "Add allowed site");
    EXPECT_EQ(nameOf("blockedAddButton"), "Add blocked site");
    openTab("tab2", "");
    EXPECT_EQ(nameOf("sitesAllowedAddButton"), "Add allowed site");
}

}  // namespace
}  // namespace norvanta::parent::test
