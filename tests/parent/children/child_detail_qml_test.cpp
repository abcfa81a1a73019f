// The child detail screen's QML wired to its object: the swipe rows' actions reached from the
// keyboard (the same actions, the same confirmation), the block switch sending once per toggle,
// the tab bar starting the tab's fetch, and focus rings a person can see.

#include "ChildrenTestSupport.h"
#include "FocusRingCheck.h"
#include "QmlHarness.h"
#include "parent/children/ChildDetailViewModel.h"

#include <QPointer>

#include <chrono>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;

class ChildDetailQmlTest : public ChildScreenTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false")));
        view = harness.screen->property("model").value<ChildDetailViewModel*>();
        ASSERT_TRUE(view);
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view->loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1", "iPad"), policyJson(false, "blacklist", "", ""))));
        settle();
        loop.advance(2s);
        client.logs.answer(logs(logJson(1, "www.tiktok.com", true)));
        settle();
    }
    void TearDown() override { view->stopAllTimers(); }
    void settle() {
        loop.runPending();
        QCoreApplication::processEvents();
    }
    void focus(const char* name) {
        QQuickItem* item = harness.findVisible(name);
        ASSERT_TRUE(item) << name;
        // A list lays a new row out on the next frame.
        ASSERT_TRUE(QTest::qWaitFor([&] { return item->width() > 0; })) << name << " is never laid out";
        harness.scrollTo(item);
        item->forceActiveFocus(Qt::TabFocusReason);
    }

    // After rows `<prefix>b.com` and `<prefix>c.com` left a list and `<prefix>d.com` joined it: the
    // removed rows are gone, and the new one stands below `<prefix>a.com`, as wide as it.
    void expectRowsPlacedAfterRemovals(const std::string& prefix) {
        auto row = [&](const char* site) { return prefix + site; };
        QQuickItem* first = harness.findVisible(row("a.com").c_str());
        ASSERT_TRUE(first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->width() > 0; }));
        EXPECT_FALSE(harness.find(row("b.com").c_str()));
        EXPECT_FALSE(harness.find(row("c.com").c_str()));
        QQuickItem* added = harness.findVisible(row("d.com").c_str());
        ASSERT_TRUE(added);
        // The list places a new row on the next frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return added->y() >= first->y() + first->height(); }))
            << "the rows stand one below the other";
        EXPECT_EQ(added->width(), first->width());
    }

    app::test::QmlHarness harness;
    ChildDetailViewModel* view = nullptr;
};

TEST_F(ChildDetailQmlTest, EnterOnAnActivityRowsStripAllowsItsSiteOnceUntilItIsAllowed) {
    focus("recentRow_tiktok.com");
    harness.press(Qt::Key_Return);
    ASSERT_EQ(harness.focused(), "stripButton");
    harness.press(Qt::Key_Return);
    ASSERT_EQ(client.count("allowChildDomain"), 1u);
    EXPECT_EQ(client.last("allowChildDomain").arguments[1], "tiktok.com");
    client.policy.answer(readJson<records::ChildPolicy>(policyJson(false, "blacklist", "", R"("tiktok.com")")));
    settle();
    EXPECT_TRUE(view->recentLogs()->isAlreadyAllowedAt(0));
    ASSERT_EQ(harness.focused(), "recentRow_tiktok.com");
    harness.press(Qt::Key_Space);
    EXPECT_NE(harness.focused(), "stripButton") << "an allowed site has no strip to open";
    harness.press(Qt::Key_Space);
    EXPECT_EQ(client.count("allowChildDomain"), 1u) << "an allowed site has no action left";
}

TEST_F(ChildDetailQmlTest, TheKeyboardOpensADeviceRowAndItsUnlinkButtonAsksForTheSameConfirmation) {
    focus("deviceRow_d-1");
    harness.press(Qt::Key_Return);
    EXPECT_EQ(harness.focused(), "unlinkStripButton");
    harness.press(Qt::Key_Return);
    EXPECT_TRUE(view->showUnlinkConfirmation());
    EXPECT_EQ(view->deviceToUnlink()->id, "d-1");
    EXPECT_TRUE(harness.isShown("unlinkConfirmation"));
    EXPECT_FALSE(harness.find("deviceRow_d-1")->isEnabled()) << "the screen beneath the question takes no Tab";
    EXPECT_EQ(client.count("unlinkDeviceFromChild"), 0u) << "nothing is sent before the confirmation";

    harness.press(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(harness.isShown("unlinkConfirmation"));
    EXPECT_EQ(harness.focused(), "deviceRow_d-1") << "the strip closed with the question; its row takes the focus back";
}

TEST_F(ChildDetailQmlTest, AnAddedSiteGivesTheFocusBackToTheEmptiedField) {
    focus("realTimeAllowedField");
    for (const char c : std::string("example.com")) QTest::keyClick(&harness.window, c);
    harness.press(Qt::Key_Tab);
    ASSERT_EQ(harness.focused(), "realTimeAllowedAddButton");
    harness.press(Qt::Key_Space);
    ASSERT_EQ(client.count("allowChildDomain"), 1u);
    client.policy.answer(readJson<records::ChildPolicy>(policyJson(false, "blacklist", "", R"("example.com")")));
    settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.text("realTimeAllowedField"), "");
    EXPECT_EQ(harness.focused(), "realTimeAllowedField") << "the disabled button leaves the focus to the field";
}

// A list of sites whose entries go at a key press, without a question.
struct SiteList {
    const char* tab;       // the tab it stands on, if not the first (the last list of the table)
    std::string control;   // objectName of an entry's control, before its domain
    const char* call;      // what the removal asks of the service
    bool allowedList;      // the list the service's answer fills
    const char* addField;  // the list's field, which takes the focus once the list is empty
    bool opensStrip;       // an entry's key opens its strip or focuses its "×", which removes it
};

TEST_F(ChildDetailQmlTest, ASiteRemovedFromTheKeyboardHandsTheFocusToTheEntryThatTakesItsPlace) {
    const SiteList lists[] = {
        {nullptr, "allowedRow_", "removeChildAllowedDomain", true, "realTimeAllowedField", true},
        {nullptr, "blockedRow_", "unblockChildDomain", false, "blockedField", true},
        {"tab2", "permanentRow_", "removeChildAllowedDomain", true, "sitesAllowedField", true},
    };
    // Removed in turn: a middle entry (the next takes its place), the last one (the one before
    // it), the only one left (the list's field).
    struct Step {
        const char* removed;
        const char* remaining;
        std::string focused;
    };
    const auto policyWith = [](bool allowedList, const std::string& domains) {
        return policyJson(false, "blacklist", allowedList ? "" : domains, allowedList ? domains : "");
    };
    for (const SiteList& list : lists) {
        SCOPED_TRACE(list.control);
        view->reloadAfterLink();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(deviceJson("d-1", "iPad"), policyWith(list.allowedList, R"("a.com","b.com","c.com")"))));
        settle();
        if (list.tab) harness.tap(list.tab);
        settle();
        const Step steps[] = {
            {"b.com", R"("a.com","c.com")", list.control + "c.com"},
            {"c.com", R"("a.com")", list.control + "a.com"},
            {"a.com", "", list.addField},
        };
        focus((list.control + "b.com").c_str());
        for (const Step& step : steps) {
            SCOPED_TRACE(step.removed);
            ASSERT_EQ(harness.focused().toStdString(), list.control + step.removed);
            const std::size_t before = client.count(list.call);
            if (list.opensStrip) harness.press(Qt::Key_Return);
            harness.press(Qt::Key_Return);
            ASSERT_EQ(client.count(list.call), before + 1);
            EXPECT_EQ(client.last(list.call).arguments[1], step.removed);
            client.policy.answer(readJson<records::ChildPolicy>(policyWith(list.allowedList, step.remaining)));
            settle();
            QCoreApplication::processEvents();
            EXPECT_EQ(harness.focused().toStdString(), step.focused);
            if (step.focused != list.addField) focus(step.focused.c_str());
        }
        // Back on the first tab, the screen lays itself out again without the removed rows.
        if (list.tab) {
            harness.tap("tab0");
            settle();
            EXPECT_TRUE(harness.isShown("deleteChildButton"));
        }
    }
}

TEST_F(ChildDetailQmlTest, AllowedEntriesRemovedBeforeTheirTabIsFirstLaidOutLeaveTheRestInPlace) {
    const auto allowing = [](const char* domains) {
        return readJson<records::ChildPolicy>(policyJson(false, "blacklist", "", domains));
    };
    view->reloadAfterLink();
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1", "iPad"), policyJson(false, "blacklist", "", R"("a.com","b.com","c.com")"))));
    settle();
    // The rows are made while their tab is hidden; two of them go right after it shows, before a
    // frame lays it out, and the next frame lays out the screen.
    harness.tap("tab2");
    settle();
    view->removeAllowedDomain("b.com");
    client.policy.answer(allowing(R"("a.com","c.com")"));
    settle();
    view->removeAllowedDomain("c.com");
    client.policy.answer(allowing(R"("a.com")"));
    settle();
    harness.tap("tab0");
    settle();
    EXPECT_TRUE(harness.isShown("deleteChildButton"));

    view->setNewDomain("d.com");
    view->addAllowedDomain();
    client.policy.answer(allowing(R"("a.com","d.com")"));
    harness.tap("tab2");
    settle();
    expectRowsPlacedAfterRemovals("permanentRow_");
}

// The Real-Time tab's lists of one child answer: devices, allowed and blocked sites. Each entry names
// an item of one row, found by the entry's key.
struct RealTimeList {
    const char* name;
    std::string (*item)(const std::string& key);
    int depth;  // how far the row stands above that item
};

TEST_F(ChildDetailQmlTest, RealTimeRowsRemovedBeforeTheirTabIsFirstLaidOutLeaveTheRestInPlace) {
    const auto answer = [&](const std::string& keys) {
        std::string devices;
        std::string domains;
        for (const char key : keys) {
            const std::string name(1, key);
            devices += (devices.empty() ? "" : ",") + deviceJson("d-" + name, "iPad " + name);
            domains += (domains.empty() ? "\"" : ",\"") + name + ".com\"";
        }
        view->reloadAfterLink();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(devices, policyJson(false, "blacklist", domains, domains))));
        settle();
    };
    const RealTimeList lists[] = {
        {"devices", [](const std::string& key) { return "deviceRow_d-" + key; }, 0},
        {"allowed sites", [](const std::string& key) { return "removeAllowed_" + key + ".com"; }, 2},
        {"blocked sites", [](const std::string& key) { return "removeBlocked_" + key + ".com"; }, 2},
    };
    // The rows are made while their tab is hidden; two of each list go right after it shows, before
    // a frame lays it out, and the next frames lay out the screen.
    harness.tap("tab1");
    settle();
    answer("abc");
    harness.tap("tab0");
    settle();
    answer("ac");
    answer("a");
    harness.tap("tab1");
    settle();
    harness.tap("tab0");
    settle();
    EXPECT_TRUE(harness.isShown("deleteChildButton"));

    answer("ad");
    for (const RealTimeList& list : lists) {
        SCOPED_TRACE(list.name);
        const auto row = [&](const std::string& key) -> QQuickItem* {
            QQuickItem* item = harness.findVisible(list.item(key).c_str());
            for (int up = 0; item && up < list.depth; ++up) item = item->parentItem();
            return item;
        };
        QQuickItem* first = row("a");
        ASSERT_TRUE(first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return first->width() > 0; }));
        EXPECT_FALSE(harness.find(list.item("b").c_str()));
        EXPECT_FALSE(harness.find(list.item("c").c_str()));
        QQuickItem* added = row("d");
        ASSERT_TRUE(added);
        // The list places a new row on the next frame.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return added->mapToScene({0, 0}).y() >= first->mapToScene({0, first->height()}).y();
        })) << "the rows stand one below the other";
        EXPECT_EQ(added->width(), first->width());
        EXPECT_EQ(added->mapToScene({0, 0}).x(), first->mapToScene({0, 0}).x());
    }
}

TEST_F(ChildDetailQmlTest, BlockedActivityRowsRemovedBeforeTheirTabIsFirstLaidOutLeaveTheRestInPlace) {
    const auto answerLogs = [&](const std::string& entries) {
        ASSERT_GT(client.logs.size(), 0u);
        client.logs.answer(logs(entries), client.logs.size() - 1);
        settle();
    };
    // The tab's first answer comes once it is hidden again; a refresh with fewer sites follows right
    // after it shows, before a frame lays it out.
    harness.tap("tab1");
    settle();
    harness.tap("tab0");
    settle();
    answerLogs(logJson(3, "a.com", true) + "," + logJson(2, "b.com", true) + "," + logJson(1, "c.com", true));
    harness.tap("tab1");
    settle();
    answerLogs(logJson(4, "a.com", true));
    harness.tap("tab0");
    settle();
    EXPECT_TRUE(harness.isShown("deleteChildButton"));

    harness.tap("tab1");
    settle();
    answerLogs(logJson(6, "a.com", true) + "," + logJson(5, "d.com", true));
    expectRowsPlacedAfterRemovals("siteRow_");
}

TEST_F(ChildDetailQmlTest, TheTabsAndActivityRowsShowTheirWholeFocusRing) {
    focus("tab0");
    harness.press(Qt::Key_Tab);
    ASSERT_EQ(harness.focused(), "tab1");
    EXPECT_TRUE(focusRingShowsWhole(harness.window));
    focus("recentRow_tiktok.com");
    EXPECT_TRUE(focusRingShowsWhole(harness.window));
}

TEST_F(ChildDetailQmlTest, TheAllowedListsRowsStayInsideTheRoundedCornersOfTheirBox) {
    view->reloadAfterLink();
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1", "iPad"), policyJson(false, "blacklist", "", R"("a.com","b.com")"))));
    settle();
    harness.tap("tab2");
    settle();
    QQuickItem* box = harness.findVisible("permanentAllowedBox");
    ASSERT_TRUE(box);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->height() > 0; }));
    harness.scrollTo(box);
    // Drawing lays the screen out first: the box is measured once it has been drawn.
    harness.window.grabWindow();
    const QRectF area = box->mapRectToScene(QRectF(0, 0, box->width(), box->height()));
    const QImage shot = harness.window.grabWindow();
    const auto pixel = [&](qreal x, qreal y) { return shot.pixelColor(QPointF(x, y).toPoint()); };
    // The card the box stands on, just beside the box; and a row, well inside it.
    const QColor card = pixel(area.left() - 4, area.center().y());
    ASSERT_NE(pixel(area.left() + 4, area.center().y()), card) << "the rows are drawn";
    const QPointF corners[] = {area.topLeft() + QPointF(1, 1), area.topRight() + QPointF(-2, 1),
                               area.bottomLeft() + QPointF(1, -2), area.bottomRight() + QPointF(-2, -2)};
    for (const QPointF& corner : corners) {
        EXPECT_EQ(pixel(corner.x(), corner.y()), card)
            << "a row pokes out of the corner at " << corner.x() << "," << corner.y();
    }
}

TEST_F(ChildDetailQmlTest, TheRealTimeBlockedSitesStandFourApartEachPaddedFour) {
    view->reloadAfterLink();
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1", "iPad"), policyJson(false, "blacklist", R"("a.com","b.com")", ""))));
    settle();
    QQuickItem* first = harness.findVisible("blockedRow_a.com");
    QQuickItem* second = harness.findVisible("blockedRow_b.com");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->y() > first->y(); }));
    EXPECT_EQ(second->y() - (first->y() + first->height()), 4);
    EXPECT_EQ(first->height(), first->implicitHeight() + 2 * 4) << "4 above and 4 below the row's content";
}

// Without haptics, the row that allowed or blocked a site confirms it to the eye for a moment.
TEST_F(ChildDetailQmlTest, ARowWhoseActionSucceededConfirmsItForAMomentOnThePlatformClock) {
    // The wash is made only while it shows: a row without one washes nothing.
    const auto confirmation = [&](const std::string& row) {
        QQuickItem* wash = harness.find((row + "/actionConfirmation").c_str());
        return wash && wash->isVisible() ? wash->opacity() : 0.0;
    };
    loop.advance(2s);
    ASSERT_GT(client.logs.size(), 0u);
    client.logs.answer(logs(logJson(3, "www.tiktok.com", true) + "," + logJson(2, "discord.com", true)),
                       client.logs.size() - 1);
    settle();
    focus("recentRow_tiktok.com");
    harness.press(Qt::Key_Return);
    harness.press(Qt::Key_Return);
    ASSERT_EQ(client.count("allowChildDomain"), 1u);
    settle();
    EXPECT_EQ(confirmation("recentRow_tiktok.com"), 0) << "nothing shows before the answer";
    client.policy.answer(readJson<records::ChildPolicy>(policyJson(false, "blacklist", "", R"("tiktok.com")")));
    settle();
    EXPECT_GT(confirmation("recentRow_tiktok.com"), 0);
    EXPECT_EQ(confirmation("recentRow_discord.com"), 0) << "only the row that acted";
    loop.advance(std::chrono::milliseconds(590));
    settle();
    EXPECT_GT(confirmation("recentRow_tiktok.com"), 0);
    loop.advance(std::chrono::milliseconds(10));
    settle();
    EXPECT_EQ(confirmation("recentRow_tiktok.com"), 0);

    // A failed action plays nothing, and so shows nothing.
    focus("recentRow_discord.com");
    harness.press(Qt::Key_Return);
    harness.press(Qt::Key_Return);
    ASSERT_EQ(client.count("allowChildDomain"), 2u);
    client.policy.fail(client::NetworkError::invalidResponse());
    settle();
    EXPECT_EQ(confirmation("recentRow_discord.com"), 0);
}

TEST_F(ChildDetailQmlTest, ASiteBlockedFromTheSitesVisitedCardConfirmsItOnItsRow) {
    harness.tap("tab2");
    settle();
    ASSERT_GT(client.logs.size(), 0u);
    client.logs.answer(logs(logJson(4, "www.example.com", false)), client.logs.size() - 1);
    settle();
    ASSERT_TRUE(harness.isShown("siteRow_example.com"));
    focus("siteRow_example.com");
    harness.press(Qt::Key_Return);
    harness.press(Qt::Key_Return);
    ASSERT_EQ(client.count("blockChildDomain"), 1u);
    client.policy.answer(readJson<records::ChildPolicy>(policyJson(false, "blacklist", R"("example.com")", "")));
    settle();
    QQuickItem* wash = harness.find("siteRow_example.com/actionConfirmation");
    ASSERT_TRUE(wash);
    EXPECT_GT(wash->opacity(), 0) << "the row itself does not change after a block: only this shows it took";
    const QPointer<QQuickItem> shownWash = wash;
    loop.advance(std::chrono::milliseconds(600));
    settle();
    // Gone with its wash, or still there and clear.
    EXPECT_TRUE(!shownWash || !shownWash->isVisible() || shownWash->opacity() == 0);
}

TEST_F(ChildDetailQmlTest, TheLinkSheetsUnassignedDeviceShowsItsFocusRing) {
    focus("linkDeviceButton");
    harness.press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(harness.isShown("linkDeviceView"));
    client.children.answer(
        readJson<records::ChildrenResponse>(R"({"unassigned_devices":[)" + deviceJson("d-9", "TV") + "]}"));
    settle();
    ASSERT_TRUE(harness.isShown("unassignedRow_d-9"));
    focus("unassignedRow_d-9");
    EXPECT_TRUE(focusRingShowsWhole(harness.window));
}

// The parent taps a device to link it and then "Cancel" before the answer: the sheet is gone, but
// the device is linked on the service, so the child screen reads the child again at once.
TEST_F(ChildDetailQmlTest, ALinkAnsweredAfterCancelStillReloadsTheChild) {
    harness.tap("linkDeviceButton");
    settle();
    ASSERT_TRUE(harness.isShown("linkDeviceView"));
    client.children.answer(
        readJson<records::ChildrenResponse>(R"({"unassigned_devices":[)" + deviceJson("d-9", "TV") + "]}"));
    settle();
    focus("unassignedRow_d-9");
    harness.press(Qt::Key_Space);
    ASSERT_EQ(client.last("linkDeviceToChild").arguments, (std::vector<std::string>{"c-1", "d-9"}));
    harness.tap("linkDeviceView/sheetLeadingButton");
    settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !harness.find("linkDeviceView"); })) << "the sheet is gone";
    const auto reads = client.count("getChild");
    client.done.answer({});
    settle();
    ASSERT_EQ(client.count("getChild"), reads + 1);
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1", "iPad") + "," + deviceJson("d-9", "TV"), policyJson(false, "blacklist", "", ""))));
    settle();
    EXPECT_EQ(view->deviceCount(), 2);
    EXPECT_TRUE(harness.find("deviceRow_d-9"));
}

TEST_F(ChildDetailQmlTest, TheLinkSheetsRowsStartTheirTitlesInOneColumn) {
    focus("linkDeviceButton");
    harness.press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(harness.isShown("linkDeviceView"));
    client.children.answer(
        readJson<records::ChildrenResponse>(R"({"unassigned_devices":[)" + deviceJson("d-9", "Living Room TV") + "]}"));
    settle();
    const char* const titles[] = {"phoneOrTabletRow/rowTitle", "consoleOrTvRow/rowTitle", "unassignedRow_d-9/rowTitle"};
    QQuickItem* first = harness.findVisible(titles[0]);
    ASSERT_TRUE(first);
    // The rows are laid out on the next frame.
    ASSERT_TRUE(QTest::qWaitFor([&] { return harness.findVisible(titles[2]) && first->width() > 0; }));
    const qreal column = first->mapToScene({0, 0}).x();
    for (const char* title : titles) {
        SCOPED_TRACE(title);
        QQuickItem* text = harness.findVisible(title);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->mapToScene({0, 0}).x(), column);
    }
}

TEST_F(ChildDetailQmlTest, TheAddSiteFieldsShowTheirWholeSampleOnAPhone) {
    const struct {
        const char* tab;
        const char* field;
        const char* placeholder;
    } fields[] = {
        {"tab0", "realTimeAllowedField", "Add allowed site (e.g., example.com)"},
        {"tab0", "blockedField", "Add blocked site (e.g., example.com)"},
        {"tab2", "sitesAllowedField", "Add allowed site (e.g., example.com)"},
    };
    ASSERT_EQ(harness.window.width(), 390);
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        harness.tap(f.tab);
        settle();
        QQuickItem* field = harness.findVisible(f.field);
        ASSERT_TRUE(field);
        ASSERT_TRUE(QTest::qWaitFor([&] { return field->width() > 0; }));
        // The text item that draws the placeholder where it can be seen.
        QQuickItem* shown = nullptr;
        for (QQuickItem* item : field->childItems()) {
            if (item->isVisible() && item->property("text").toString() == QLatin1String(f.placeholder) &&
                item->property("color").value<QColor>().alpha() > 0)
                shown = item;
        }
        ASSERT_TRUE(shown) << "no placeholder shows";
        EXPECT_FALSE(shown->property("truncated").toBool()) << "the sample is cut off";
        // And all of it inside the field's text area.
        const qreal textEnd = shown->mapToItem(field, {shown->property("contentWidth").toReal(), 0}).x();
        EXPECT_LE(textEnd, field->width() - field->property("rightPadding").toReal());
    }
}

TEST_F(ChildDetailQmlTest, TheBlockSwitchSendsOneUpdatePerToggle) {
    harness.tap("blockInternetSwitch");
    settle();
    ASSERT_EQ(client.count("updateChildPolicy"), 1u);
    EXPECT_EQ(client.last("updateChildPolicy").arguments, (std::vector<std::string>{"c-1", "true", "whitelist"}));
    EXPECT_TRUE(harness.isShown("blockedWarning"));
    // A reload that brings the same value changes nothing and sends nothing.
    view->reloadAfterLink();
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1", "iPad"), policyJson(true, "whitelist", "", ""))));
    settle();
    EXPECT_EQ(client.count("updateChildPolicy"), 1u);
}

TEST_F(ChildDetailQmlTest, ChoosingATabFetchesItsListAndShowsItsCard) {
    harness.tap("tab1");
    settle();
    EXPECT_EQ(view->selectedTab(), ChildDetailViewModel::Tab::SitesBlocked);
    EXPECT_EQ(client.last("getLogs").limit, 100);
    EXPECT_TRUE(harness.isShown("blockedFilterPicker"));
    EXPECT_FALSE(harness.isShown("deleteChildButton"));
}

}  // namespace
}  // namespace norvanta::parent::test
