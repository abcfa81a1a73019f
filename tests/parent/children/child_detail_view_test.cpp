// The child detail screen's life cycle and actions through its C++ object: the header's values
// (age without overflow, online count), loading, unlink, rename and delete with their
// confirmations and the dashboard's reload; and the names from outside inside its sentences, kept
// to their own writing direction, through the object and as the screen draws them.

#include "ChildrenTestSupport.h"
#include "QmlHarness.h"
#include "parent/children/ChildAge.h"
#include "parent/children/ChildDetailViewModel.h"

#include <QSignalSpy>

#include <limits>
#include <memory>

namespace norvanta::parent::test {
namespace {

class ChildDetailViewTest : public ChildScreenTest {
protected:
    ChildDetailViewTest() {
        view.setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view.setOnUpdate([this] { ++updates; });
    }
    ~ChildDetailViewTest() override { view.stopAllTimers(); }

    void load(const std::string& devices, const std::string& policy = "") {
        view.loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(devices, policy)));
        loop.runPending();
    }

    ChildDetailViewModel view;
    int updates = 0;
};

TEST(ChildAgeTest, AgeIsTheDifferenceOfYearsOrNoneWhenItDoesNotFit) {
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(ageInYears(2026, 2016), 10);
    EXPECT_EQ(ageInYears(2026, 2026), 0);
    EXPECT_EQ(ageInYears(2026, 2030), -4);
    EXPECT_EQ(ageInYears(2026, max), 2026 - max);
    EXPECT_EQ(ageInYears(2026, min), std::nullopt);
    EXPECT_EQ(ageInYears(-1, max), min);
    EXPECT_EQ(ageInYears(min, 1), std::nullopt);
}

TEST_F(ChildDetailViewTest, HeaderShowsTheAgeInTheGregorianYearOfTheUsersZone) {
    // 2026-01-01T00:00Z is still 2025 in Los Angeles.
    platform::installEnvironment({"en_US", "America/Los_Angeles"});
    EXPECT_EQ(currentGregorianYear(), 2025);
    platform::installEnvironment({"th_TH", "Asia/Bangkok"});
    EXPECT_EQ(currentGregorianYear(), 2026) << "Gregorian, whatever the locale's calendar";
    view.setChild(readJson<records::ChildProfileWithDevices>(childJson("", "", R"(,"birth_year":2016)")));
    EXPECT_EQ(view.ageText(), "10 years old");
    view.setChild(readJson<records::ChildProfileWithDevices>(childJson("", "", R"(,"birth_year":2030)")));
    EXPECT_EQ(view.ageText(), "-4 years old");
    view.setChild(
        readJson<records::ChildProfileWithDevices>(childJson("", "", R"(,"birth_year":-9223372036854775808)")));
    EXPECT_EQ(view.ageText(), "") << "an age that does not fit shows no line";
    view.setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
    EXPECT_EQ(view.ageText(), "");
}

TEST_F(ChildDetailViewTest, OnlineCountFallsBackToIsActiveOnlyWhenIsOnlineIsAbsent) {
    load(deviceJson("d-1", "A", true) + "," + deviceJson("d-2", "B", true, false) + "," +
         deviceJson("d-3", "C", false, true));
    EXPECT_EQ(view.deviceCount(), 3);
    EXPECT_EQ(view.onlineDeviceCount(), 2);
    EXPECT_EQ(view.deviceRows()->count(), 3);
}

TEST_F(ChildDetailViewTest, ALoadedChildWithoutAPolicyKeepsTheDefaults) {
    load(deviceJson("d-1"));
    EXPECT_FALSE(view.isBlocked());
    EXPECT_EQ(view.blockMode(), "blacklist");
    EXPECT_TRUE(view.allowedDomains().empty());
    EXPECT_FALSE(view.showError());
}

// A failed first load is said in place of the child's devices and sites, with its description, not
// as an alert over empty lists; the status timer's first answer then loads the child whole.
TEST_F(ChildDetailViewTest, AFailedLoadSaysSoInPlaceAndTheStatusTimerLoadsTheChildLater) {
    view.loadChild();
    EXPECT_EQ(view.loadState(), ChildDetailViewModel::LoadState::Loading);
    client.child.fail(client::NetworkError::forbidden());
    loop.runPending();
    EXPECT_EQ(view.loadState(), ChildDetailViewModel::LoadState::LoadFailed);
    EXPECT_EQ(view.loadFailure(), QString::fromStdString(client::NetworkError::forbidden().description()));
    EXPECT_FALSE(view.showError());
    loop.advance(std::chrono::seconds(15));
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        childJson(deviceJson("d-1"), policyJson(false, "blacklist", R"("x.com")", ""))));
    loop.runPending();
    EXPECT_EQ(view.loadState(), ChildDetailViewModel::LoadState::Loaded);
    EXPECT_EQ(view.deviceCount(), 1);
    EXPECT_EQ(view.blockedDomains(), std::vector<std::string>{"x.com"});
    EXPECT_EQ(updates, 0) << "the first the screen heard of the child is no change to tell the dashboard";
}

// A child deleted from another device while its card stood on the dashboard: the screen shows no
// "Resource not found" over a child that is gone; it stops asking, tells the list it came from
// (here without a dashboard, its reload) and closes.
TEST_F(ChildDetailViewTest, ALoadOfAChildDeletedMeanwhileReloadsTheListAndCloses) {
    QSignalSpy dismissed(&view, &ChildDetailViewModel::dismissRequested);
    view.loadChild();
    client.child.fail(client::NetworkError::notFound());
    loop.runPending();
    EXPECT_FALSE(view.showError()) << view.errorMessage().toStdString();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_FALSE(view.hasDeviceStatusTimer());
}

TEST_F(ChildDetailViewTest, UnlinkNamesTheDeviceThenRemovesEveryEntryOfItsIdAndReloadsTheDashboardOnce) {
    load(deviceJson("d-1", "iPad", true, std::nullopt, "Mia's iPad") + "," + deviceJson("d-2", "TV") + "," +
         deviceJson("d-1", "iPad"));
    view.requestUnlink(QStringLiteral("d-1"));
    EXPECT_TRUE(view.showUnlinkConfirmation());
    EXPECT_EQ(view.unlinkMessage(),
              QStringLiteral("This will remove \u2068Mia's iPad\u2069 from \u2068Mia\u2069's profile. The device "
                             "will still exist and can be linked to another child."));
    view.unlinkDevice();
    EXPECT_EQ(client.last("unlinkDeviceFromChild").arguments, (std::vector<std::string>{"c-1", "d-1"}));
    client.done.answer({});
    loop.runPending();
    ASSERT_EQ(view.deviceCount(), 1);
    EXPECT_EQ(view.devices()[0].id, "d-2");
    EXPECT_EQ(updates, 1);
}

// A device unlinked elsewhere after the list was fetched: the service finds no such link. The
// screen says so in words a parent understands and shows the devices of now.
TEST_F(ChildDetailViewTest, AnUnlinkOfADeviceUnlinkedElsewhereSaysSoAndShowsTheDevicesOfNow) {
    load(deviceJson("d-1") + "," + deviceJson("d-2", "TV"));
    view.requestUnlink(QStringLiteral("d-1"));
    view.unlinkDevice();
    const auto asked = client.child.size();
    client.done.fail(client::NetworkError::notFound());
    loop.runPending();
    ASSERT_EQ(client.child.size(), asked + 1) << "the devices of now were not asked for";
    client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(deviceJson("d-2", "TV"))), asked);
    loop.runPending();
    // Said once the child of now shows that the link, not the child, is gone.
    EXPECT_TRUE(view.showError());
    EXPECT_EQ(view.errorMessage(), QStringLiteral("This device is no longer linked to \u2068Mia\u2069. The list now "
                                                  "shows the devices linked at present."));
    ASSERT_EQ(view.deviceRows()->count(), 1);
    EXPECT_EQ(view.devices()[0].id, "d-2");
}

TEST_F(ChildDetailViewTest, UnlinkWithoutADeviceSendsNothingAndItsMessageSaysThisDevice) {
    EXPECT_EQ(view.unlinkMessage().left(30), "This will remove this device f");
    view.unlinkDevice();
    EXPECT_EQ(client.count("unlinkDeviceFromChild"), 0u);
}

TEST_F(ChildDetailViewTest, RenameSendsTheNameAsTypedThenReloadsAndCloses) {
    QSignalSpy closed(&view, &ChildDetailViewModel::dismissRequested);
    view.saveName(QString());
    EXPECT_EQ(client.count("updateChild"), 0u) << "an empty name sends nothing";
    view.saveName(QStringLiteral(" Mia Rose "));
    EXPECT_EQ(client.last("updateChild").arguments,
              (std::vector<std::string>{"c-1", " Mia Rose ", "<none>", "<none>"}));
    client.updated.answer(readJson<records::ChildProfile>(
        R"({"id":"c-1","family_id":"f-1","name":" Mia Rose ","display_order":0,"is_active":true,"created_at":"x","updated_at":"y"})"));
    loop.runPending();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(ChildDetailViewTest, AFailedRenameOrDeleteKeepsTheScreenOpenWithTheError) {
    QSignalSpy closed(&view, &ChildDetailViewModel::dismissRequested);
    view.saveName(QStringLiteral("Leo"));
    client.updated.fail(client::NetworkError::forbidden());
    loop.runPending();
    view.deleteChild();
    client.done.fail(client::NetworkError::serverError("Child has devices"));
    loop.runPending();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(view.errorMessage(), "Child has devices");
    EXPECT_EQ(view.childName(), "Mia");
}

TEST_F(ChildDetailViewTest, ADeleteAnsweredAfterTheScreenWentStillReloadsTheDashboard) {
    auto gone = std::make_unique<ChildDetailViewModel>();
    gone->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
    gone->setOnUpdate([this] { ++updates; });
    EXPECT_EQ(gone->deleteTitle(), QStringLiteral("Delete \u2068Mia\u2069?"));
    gone->deleteChild();
    gone.reset();
    client.done.answer({});
    loop.runPending();
    EXPECT_EQ(updates, 1);
}

TEST_F(ChildDetailViewTest, ReloadAfterLinkReadsTheChildAgainWithoutTellingTheDashboard) {
    load(deviceJson("d-1"));
    view.reloadAfterLink();
    client.child.answer(
        readJson<records::ChildProfileWithDevices>(childJson(deviceJson("d-1") + "," + deviceJson("d-9"))));
    loop.runPending();
    EXPECT_EQ(view.deviceCount(), 2);
    EXPECT_EQ(updates, 0);
}

// What the link-device sheet changes on the service (a device linked to this child, enrolled for
// it, or an unassigned one deleted) reaches the dashboard as an unlink does: once, besides reading
// the child again, and still when this screen has closed before the answer. A failure tells nobody.
TEST_F(ChildDetailViewTest, WhatTheLinkSheetChangesReloadsTheDashboardOnceEvenAfterTheScreenWent) {
    enum class Outcome { success, failure, none };
    struct Case {
        const char* name;
        void (*act)(LinkDeviceViewModel&);
        Outcome answer;
        bool screenGoes;
        int dashboardReloads;
        std::size_t childReads;
    };
    const auto link = [](LinkDeviceViewModel& sheet) { sheet.linkDevice(0); };
    const Case cases[] = {
        {"a link", link, Outcome::success, false, 1, 1},
        {"a delete",
         [](LinkDeviceViewModel& sheet) {
             sheet.requestDelete(0);
             sheet.deleteDevice();
         },
         Outcome::success, false, 1, 1},
        {"an enrolment", [](LinkDeviceViewModel& sheet) { sheet.handleEnrollmentComplete(); }, Outcome::none, false, 1, 1},
        {"a link answered after the child's screen closed", link, Outcome::success, true, 1, 0},
        {"a failed link", link, Outcome::failure, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int reloads = 0;
        auto screen = std::make_unique<ChildDetailViewModel>();
        screen->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        screen->setOnUpdate([&] { ++reloads; });
        auto sheet = std::make_unique<LinkDeviceViewModel>();
        sheet->setChildId(QStringLiteral("c-1"));
        screen->attachLinkSheet(sheet.get());
        sheet->loadUnassignedDevices();
        client.children.answer(
            readJson<records::ChildrenResponse>(R"({"unassigned_devices":[)" + deviceJson("d-9", "TV") + "]}"));
        loop.runPending();
        const auto reads = client.count("getChild");

        c.act(*sheet);
        if (c.screenGoes) {
            sheet.reset();
            screen.reset();
        }
        if (c.answer == Outcome::success) client.done.answer({});
        if (c.answer == Outcome::failure) client.done.fail(client::NetworkError::forbidden());
        loop.runPending();
        EXPECT_EQ(reloads, c.dashboardReloads);
        EXPECT_EQ(client.count("getChild"), reads + c.childReads);
    }
}

// ---- Names from outside inside the screen's sentences ----------------------------------------

// A child, and a device, named from outside (JSON escapes, as the service would send them).
std::string namedChildJson(const std::string& name, const std::string& devices = "", const std::string& policy = "") {
    std::string json = R"({"id":"c-1","family_id":"f-1","name":")" + name +
                       R"(","is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z",)"
                       R"("devices":[)" +
                       devices + "]";
    if (!policy.empty()) json += R"(,"policy":)" + policy;
    return json + "}";
}

struct OutsideNames {
    const char* name;
    std::string childJsonName;  // as the service writes it
    std::string deviceJsonName;
    QString child;  // as it reads
    QString device;
    QString initial;
};

const OutsideNames outsideNames[] = {
    // Drawn without isolation, these would read "Delete ?exe.png" and "Internet is blocked for
    // lliw setis ...".
    {"right-to-left override", R"(\u202Egnp.exe)", R"(\u202Eenohp)", QStringLiteral("\u202Egnp.exe"),
     QStringLiteral("\u202Eenohp"), QStringLiteral("G")},
    {"arabic", R"(\u0645\u0631\u064A\u0645)", R"(\u062C\u0647\u0627\u0632)", QStringLiteral("\u0645\u0631\u064A\u0645"),
     QStringLiteral("\u062C\u0647\u0627\u0632"), QStringLiteral("\u0645")},
};

TEST_F(ChildDetailViewTest, NamesFromOutsideAreIsolatedInsideTheScreensSentences) {
    for (const auto& c : outsideNames) {
        SCOPED_TRACE(c.name);
        view.setChild(readJson<records::ChildProfileWithDevices>(namedChildJson(c.childJsonName)));
        // The load brings the name as the service has it: the same.
        view.loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            namedChildJson(c.childJsonName, deviceJson("d-1", c.deviceJsonName))));
        loop.runPending();
        view.requestUnlink(QStringLiteral("d-1"));
        const QString child = QChar(0x2068) + c.child + QChar(0x2069);
        const QString device = QChar(0x2068) + c.device + QChar(0x2069);
        EXPECT_EQ(view.deleteTitle(), QStringLiteral("Delete ") + child + QStringLiteral("?"));
        EXPECT_EQ(view.blockedWarning(), QStringLiteral("Internet is blocked for ") + child +
                                             QStringLiteral(". Only allowed sites will work."));
        EXPECT_EQ(view.unlinkMessage(), QStringLiteral("This will remove ") + device + QStringLiteral(" from ") +
                                            child +
                                            QStringLiteral("'s profile. The device will still exist and can be "
                                                           "linked to another child."));
        EXPECT_EQ(view.initial(), c.initial) << "the first letter a person can see";
    }
}

TEST_F(ChildDetailViewTest, TheScreenDrawsTheIsolatedNamesAndTheVisibleInitial) {
    const auto& c = outsideNames[0];
    app::test::QmlHarness harness;
    ASSERT_TRUE(harness.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false")));
    auto* screen = harness.screen->property("model").value<ChildDetailViewModel*>();
    ASSERT_TRUE(screen);
    screen->setChild(readJson<records::ChildProfileWithDevices>(namedChildJson(c.childJsonName)));
    screen->loadChild();
    client.child.answer(readJson<records::ChildProfileWithDevices>(
        namedChildJson(c.childJsonName, deviceJson("d-1", c.deviceJsonName), policyJson(true, "whitelist", "", ""))));
    loop.runPending();
    QCoreApplication::processEvents();

    const QString child = QChar(0x2068) + c.child + QChar(0x2069);
    EXPECT_EQ(harness.text("avatarInitial"), "G");
    EXPECT_EQ(harness.text("blockedWarning"),
              QStringLiteral("Internet is blocked for ") + child + QStringLiteral(". Only allowed sites will work."));
    // A sentence the screen writes itself: the device row's unlink action, on the strip its key
    // opens.
    QQuickItem* row = harness.find("deviceRow_d-1");
    ASSERT_TRUE(row);
    row->forceActiveFocus(Qt::TabFocusReason);
    harness.press(Qt::Key_Space);
    QQuickItem* unlink = harness.find("unlinkStripButton");
    ASSERT_TRUE(unlink);
    EXPECT_EQ(unlink->property("accessibleName").toString(),
              QStringLiteral("Unlink ") + QChar(0x2068) + c.device + QChar(0x2069));
    screen->setShowDeleteConfirmation(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.text("deleteConfirmation/alertTitle"), QStringLiteral("Delete ") + child + QStringLiteral("?"));
    screen->stopAllTimers();
}

}  // namespace
}  // namespace norvanta::parent::test
