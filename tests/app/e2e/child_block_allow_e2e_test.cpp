// Blocking and allowing a site from the child detail screen, end to end: a parent with a child
// whose enrolled device checked in at the stand-in for the service, which makes up the device's
// DNS traffic and filters it by the child's policy. The parent opens the child from the dashboard,
// blocks a site the device is reaching from its live row on Sites Allowed, sees the device's next
// look-ups of it on Sites Blocked, allows it back from that row and takes it off the blocked list,
// and sees the device reach it again. Rows are acted on from the keyboard, as the swipe would.

#include "QmlHarness.h"
#include "StandInTestSupport.h"
#include "app/Services.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/dashboard/DeviceListViewModel.h"

#include <QCoreApplication>

#include <chrono>
#include <memory>
#include <string>

namespace norvanta::app {
namespace {

using namespace std::chrono_literals;
using parent::ChildDetailViewModel;

class ChildBlockAllowTest : public standin::testing::StandInTest {
protected:
    void SetUp() override {
        options.queryInterval = 1s;  // the made-up device asks for a site every second
        StandInTest::SetUp();
        installNetworkService(client.get());
    }
    ~ChildBlockAllowTest() override {
        if (view) view->stopAllTimers();
        harness.reset();
        dashboard.reset();
        installNetworkService(nullptr);
        loop.runPending();
    }

    // Runs the main queue and Qt's events until `done` holds (bounded in real time).
    bool waitFor(const std::function<bool()>& done) {
        return loop.runUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            std::chrono::seconds(10));
    }
    // Moves virtual time on in 2-second steps (each a poll of the list on screen) until `done`
    // holds after a step's answer arrived; at most `steps` of them.
    bool pollUntil(const std::function<bool()>& done, int steps = 120) {
        for (int i = 0; i < steps; ++i) {
            loop.advance(2s);
            if (!waitFor([&] {
                    return !view->isLoadingRecentLogs() && !view->isLoadingBlockedLogs() &&
                           !view->isLoadingAllowedLogs();
                }))
                return false;
            if (done()) return true;
        }
        return false;
    }
    // The key of the row of `domain` in `rows`, or empty.
    static std::string rowKey(parent::ActivityListModel* rows, const QString& domain) {
        for (int i = 0; i < rows->count(); ++i) {
            if (rows->domainAt(i) == domain) return rows->rows()[static_cast<std::size_t>(i)].key;
        }
        return {};
    }
    void pressEnterOn(const std::string& objectName) {
        QQuickItem* item = harness->findVisible(objectName.c_str());
        ASSERT_TRUE(item) << objectName;
        harness->scrollTo(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        // The row's key opens its strip; the strip's button acts.
        harness->press(Qt::Key_Return);
        harness->press(Qt::Key_Return);
    }
    // The parent rests the pointer on the bar and the focus on "Done" while waiting for the device:
    // a pointer or a focus left on the lists would hold them still, and what the device does next
    // would wait for it to leave.
    void lookAway() {
        QTest::mouseMove(&harness->window, QPoint(int(harness->window.width()) / 2, 10));
        QQuickItem* done = harness->findVisible("sheetLeadingButton");
        ASSERT_TRUE(done);
        done->forceActiveFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    bool listed(const std::vector<std::string>& list, const QString& domain) {
        return std::find(list.begin(), list.end(), domain.toStdString()) != list.end();
    }

    std::unique_ptr<parent::DeviceListViewModel> dashboard;
    std::unique_ptr<test::QmlHarness> harness;
    ChildDetailViewModel* view = nullptr;
};

TEST_F(ChildBlockAllowTest, BlockASiteFromItsLiveRowSeeItBlockedThenAllowItBack) {
    // ---- A parent, a child, the child's device enrolled and checked in ----
    registerParent();
    const std::string childId = createChild("Mia").id;
    const std::string deviceId = enrollDevice(childId, "Mia's iPad");
    ASSERT_FALSE(deviceId.empty());
    ASSERT_TRUE(checkin(deviceId).has_value());

    // ---- The dashboard opens the child ----
    dashboard = std::make_unique<parent::DeviceListViewModel>();
    dashboard->appear();
    ASSERT_TRUE(waitFor([&] { return !dashboard->isLoading(); }));
    ASSERT_EQ(dashboard->childCount(), 1);
    dashboard->openChild(0);
    harness = std::make_unique<test::QmlHarness>();
    ASSERT_TRUE(harness->show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false"),
                              {{"dashboard", QVariant::fromValue(dashboard.get())}}));
    view = harness->screen->property("model").value<ChildDetailViewModel*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(waitFor([&] { return view->deviceCount() == 1; }));
    EXPECT_TRUE(pollUntil([&] { return view->recentLogs()->count() > 0; })) << "no live activity";

    // ---- Sites Allowed: block a site the device is reaching, from its row ----
    harness->tap("tab2");
    ASSERT_TRUE(pollUntil([&] { return view->allowedLogs()->count() > 0; }));
    const QString site = view->allowedLogs()->domainAt(0);
    pressEnterOn("siteRow_" + rowKey(view->allowedLogs(), site));
    ASSERT_TRUE(waitFor([&] { return listed(view->blockedDomains(), site); })) << site.toStdString();
    EXPECT_FALSE(view->showError()) << view->errorMessage().toStdString();

    // ---- Sites Blocked: the device's next look-ups of it are blocked ----
    harness->tap("tab1");
    lookAway();
    ASSERT_TRUE(pollUntil([&] { return !rowKey(view->blockedLogs(), site).empty(); }))
        << site.toStdString() << " never showed as blocked";

    // ---- Allow it back from that row, and take it off the blocked list ----
    const std::string blockedRow = "siteRow_" + rowKey(view->blockedLogs(), site);
    qint64 lastBlocked = 0;
    for (int i = 0; i < view->blockedLogs()->count(); ++i) {
        if (view->blockedLogs()->domainAt(i) == site) lastBlocked = view->blockedLogs()->idAt(i);
    }
    pressEnterOn(blockedRow);
    ASSERT_TRUE(waitFor([&] { return view->isDomainAllowed(site); }));
    EXPECT_TRUE(harness->findVisible(blockedRow.c_str())->property("isAlreadyAllowed").toBool())
        << "the row shows it is allowed now";
    harness->tap("tab0");
    view->removeBlockedDomain(site);
    ASSERT_TRUE(waitFor([&] { return !listed(view->blockedDomains(), site); }));

    // ---- The device reaches it again ----
    ASSERT_TRUE(checkin(deviceId).has_value());
    harness->tap("tab2");
    lookAway();
    EXPECT_TRUE(pollUntil([&] {
        for (int i = 0; i < view->allowedLogs()->count(); ++i) {
            if (view->allowedLogs()->domainAt(i) == site && view->allowedLogs()->idAt(i) > lastBlocked) return true;
        }
        return false;
    }));
}

}  // namespace
}  // namespace norvanta::app
