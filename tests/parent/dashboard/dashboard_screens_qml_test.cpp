// The dashboard's screens wired to their objects: shown offscreen and operated by objectName, from
// the dashboard through the add-device sheet and the scanner to a reloaded list, and the logout.

#include "ChildrenJson.h"
#include "DashboardTestSupport.h"
#include "FocusRingCheck.h"
#include "Patience.h"
#include "QmlHarness.h"
#include "SteppedAnimations.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "parent/shared/ChildListSource.h"
#include "platform/qt/CameraNotificationCenter.h"

#include <QTest>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

// A family of one child, "c-1" named Mia, with no devices and no unassigned_devices key; Mia's
// name is what the add-device sheet's title shows.
const std::string oneChild =
    R"({"children":[{"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"x","devices":[]}]})";
// The same child with one device, "d-1"; it serves the list reads after an enrolment or a link,
// where the card's deviceLabel must show the device's name.
const std::string oneChildOneDevice =
    R"({"children":[{"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"x","devices":[)"
    R"({"id":"d-1","parent_id":"p-1","device_name":"Mia's iPad","device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"}]}]})";
// The answer to a completed enrolment: the device created for Mia, matching the device in
// oneChildOneDevice.
const std::string completed =
    R"({"message":"ok","doh_endpoint":"e","device":{"id":"d-1","parent_id":"p-1","device_name":"Mia's iPad","device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"}})";

// Adds the logout helpers to the dashboard fixture; both go through the account menu, as a parent
// would with the mouse.
class DashboardScreensTest : public DashboardScreenTest {
protected:
    // The dashboard with one child shown, its logout question asked from the account menu.
    bool askToLogOut() {
        // Only one list answer is scripted, so a logout test can ask twice with askAgain and no
        // second list read is needed.
        service.on("GET", childrenPath, json(200, oneChild));
        return showDashboardWithCard("c-1") && askAgain();
    }
    // Opens the menu and chooses Logout; true only if the confirmation appears. It loads nothing,
    // so it works after a cancel on the same dashboard.
    bool askAgain() {
        ui.tap("accountMenuButton");
        ui.tap("menuLogout");
        return ui.isShown("logoutConfirmation");
    }
};

TEST_F(DashboardScreensTest, ScanningAChildsCodeEnrolsTheDeviceAndReloadsTheList) {
    // The first answer serves the first load, the second the reread after Done; only the second
    // has the device, so the label proves the list was read again.
    service.on("GET", childrenPath, json(200, oneChild));
    service.on("GET", childrenPath, json(200, oneChildOneDevice));
    service.on("POST", "/api/v1/enrollment/complete", json(200, completed));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    // The initials come from the signed-in account's name, the one the settings screen shows as
    // "Pat Lee".
    EXPECT_EQ(ui.text("accountInitials"), "PL");

    // A name with a slash finds a control inside a named card, here the add-device tile of Mia's
    // card.
    ui.tap("childCard_c-1/addDeviceTile");
    ASSERT_TRUE(ui.isShown("addDeviceSheet"));
    EXPECT_EQ(ui.text("addDeviceTitle"), QStringLiteral("Add Device for \u2068Mia\u2069"));
    ui.tap("scanOption");
    // The scan option shows the camera state, which waits for a scanned code.
    ASSERT_TRUE(ui.isShown("cameraState"));

    // The scanner learns of a code through the default notification center; posting this payload
    // moves the sheet from cameraState to scannedState.
    platform::NotificationCenter::defaultCenter().post(
        "QRCodeScanned",
        QString(R"({"enrollment_code":"K7Q2M9","device_id":"d-1","device_name":"Mia's iPad","device_type":"ios"})"));
    ASSERT_TRUE(ui.isShown("scannedState"));
    ui.tap("completeEnrollmentButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("successState"); }));
    // The body carries the scanned code, the device name and the child the sheet was opened for;
    // the scanned device_id and device_type are not sent.
    EXPECT_EQ(bodyOf("/api/v1/enrollment/complete"),
              R"({"enrollment_code":"K7Q2M9","device_name":"Mia's iPad","child_id":"c-1"})");

    ui.tap("doneButton");
    EXPECT_FALSE(ui.isShown("addDeviceSheet")) << "Done closes the scanner and the add-device sheet";
    // The reread is asynchronous, so the test runs the loop until a second list request has been
    // made.
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2; }));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1/deviceLabel"); }));
    EXPECT_EQ(ui.text("childCard_c-1/deviceLabel"), "Mia's iPad");
}

// "+ Link Device" on a child's screen links one of the family's unassigned devices: the dashboard
// beneath counts it and shows it on the child's card as soon as the link is answered, as it does
// after an unlink, not only at its next periodic refresh.
TEST_F(DashboardScreensTest, ADeviceLinkedFromTheChildsScreenShowsOnTheDashboardAtOnce) {
    // The child as its own screen reads it, and as the list's one child before the link.
    const std::string childWithoutDevice =
        R"({"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"x","devices":[]})";
    // The family with Mia still without devices and "d-1" among the unassigned devices, the row
    // the link sheet offers.
    const std::string unassigned =
        R"({"children":[)" + childWithoutDevice +
        R"(],"unassigned_devices":[{"id":"d-1","parent_id":"p-1","device_name":"Mia's iPad","device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"}]})";
    // Three list answers in order: the first load, one with d-1 unassigned, and one with d-1 on
    // Mia, which the dashboard must show after the link.
    service.on("GET", childrenPath, json(200, oneChild));
    service.on("GET", childrenPath, json(200, unassigned));
    service.on("GET", childrenPath, json(200, oneChildOneDevice));
    // The child's own screen reads the child from its own path; the link is a POST under the same
    // path.
    service.on("GET", childrenPath + "/c-1", json(200, childWithoutDevice));
    service.on("POST", childrenPath + "/c-1/devices", json(200, "{}"));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    // Before the link the family counts no devices; the counter's number property is read, not its
    // text.
    ASSERT_EQ(ui.find("deviceCounter")->property("number").toInt(), 0);

    ui.tap("childCard_c-1/childArea");
    // The child's devices, "Link Device" among them, show once the child has come.
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childDetailView") && ui.isShown("linkDeviceButton"); }));
    ui.tap("linkDeviceButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("unassignedRow_d-1"); }));
    ui.tap("unassignedRow_d-1");
    ASSERT_TRUE(runUntil([&] { return !ui.isShown("linkDeviceView"); })) << "the link closes the sheet";
    // The child is in the path, so the body names only the device.
    EXPECT_EQ(bodyOf(childrenPath + "/c-1/devices"), R"({"device_id":"d-1"})");

    // Three reads in all: the first load, the unassigned list, and the dashboard's reread after
    // the link; without the third the counter would stay at 0.
    EXPECT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 3; })) << "the dashboard never read the list again";
    // The counter and the label come from the third answer, where d-1 belongs to Mia.
    ASSERT_TRUE(runUntil([&] { return ui.find("deviceCounter")->property("number").toInt() == 1; }));
    ASSERT_TRUE(runUntil([&] { return ui.find("childCard_c-1/deviceLabel") != nullptr; }));
    EXPECT_EQ(ui.text("childCard_c-1/deviceLabel"), "Mia's iPad");
}

// Answers to the family's children that are failures: the service's error, and answers with one
// record that cannot be read. None of them says the family has no children.
struct FailedAnswer {
    // The case name, used both for the test's name and for gtest's printout.
    const char* name;
    // The HTTP status of the answer; every case but ServerError answers 200 with a body that
    // cannot be read.
    int status;
    // Each 200 body has Mia readable and one second child broken, so a reader that skipped the bad
    // record would still show a family; the tests expect a failure instead.
    std::string body;
};
// Lets gtest print a parameter by its name rather than as raw bytes.
void PrintTo(const FailedAnswer& f, std::ostream* os) { *os << f.name; }
// Builds a family of Mia followed by the given child record, comma-joined inside "children".
std::string withMia(const std::string& child) {
    const std::string mia = R"({"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"x","devices":[]})";
    return R"({"children":[)" + mia + "," + child + "]}";
}
// A device that is valid in itself; in DevicesObject only the container around it is wrong, an
// object keyed by id where an array is read.
const std::string goodDevice =
    R"({"id":"d-9","parent_id":"p-1","device_name":"Tablet","device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"})";
// One server error and six bodies that each break one field's type: a null or numeric name, an
// object as device name, text for is_online, an object for devices and a numeric id.
const FailedAnswer failedAnswers[] = {
    {"ServerError", 500, R"({"error":"Internal server error"})"},
    {"NameNull", 200, withMia(R"({"id":"c-2","family_id":"f-1","name":null,"is_active":true,"created_at":"x","updated_at":"x","devices":[]})")},
    {"NameNumber", 200, withMia(R"({"id":"c-2","family_id":"f-1","name":12345,"is_active":true,"created_at":"x","updated_at":"x","devices":[]})")},
    {"DeviceNameObject", 200, withMia(R"({"id":"c-2","family_id":"f-1","name":"Leo","is_active":true,"created_at":"x","updated_at":"x","devices":[{"id":"d-9","parent_id":"p-1","device_name":{"a":1},"device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"}]})")},
    {"IsOnlineText", 200, withMia(R"({"id":"c-2","family_id":"f-1","name":"Leo","is_active":true,"created_at":"x","updated_at":"x","devices":[{"id":"d-9","parent_id":"p-1","device_name":"Tablet","device_type":"ios","doh_endpoint":"e","is_active":true,"is_online":"yes","created_at":"x","updated_at":"x"}]})")},
    {"DevicesObject", 200, withMia(R"({"id":"c-2","family_id":"f-1","name":"Leo","is_active":true,"created_at":"x","updated_at":"x","devices":{"d-9":)" + goodDevice + "}}")},
    {"NumericId", 200, withMia(R"({"id":2,"family_id":"f-1","name":"Leo","is_active":true,"created_at":"x","updated_at":"x","devices":[]})")},
};

// Runs each test below once for every failed answer.
class DashboardFailedLoadTest : public DashboardScreensTest, public ::testing::WithParamInterface<FailedAnswer> {};

// A first load that fails says that the family could not be loaded, never the empty family; "Try
// Again", clicked, loads it.
TEST_P(DashboardFailedLoadTest, AFailedFirstLoadSaysSoAndTryAgainLoadsTheFamily) {
    const FailedAnswer& failed = GetParam();
    // The failed answer serves the first load; the good one is kept for Try Again.
    service.on("GET", childrenPath, json(failed.status, failed.body));
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboard());
    // Waits for either view, so a failure shown as an empty family is reported by the checks below
    // instead of as a timeout.
    ASSERT_TRUE(runUntil([&] { return ui.isShown("loadFailedView") || ui.isShown("emptyFamilyView"); }));
    EXPECT_FALSE(ui.isShown("addFirstChildButton")) << "a failure shown as a family without children";
    ASSERT_TRUE(ui.isShown("loadFailedView"));
    EXPECT_EQ(ui.text("loadFailedTitle"), "Your family could not be loaded");
    EXPECT_FALSE(ui.text("loadFailedMessage").isEmpty());

    ui.tap("tryAgainButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1"); })) << "\"Try Again\" loaded nothing";
    // Exactly two reads: the failed one and the retry; nothing is fetched again on its own between
    // them.
    EXPECT_EQ(requestsTo(childrenPath), 2u);
    EXPECT_FALSE(ui.isShown("loadFailedView"));
}

// The child's screen reloads the dashboard's list after a link, an enrolment or a delete; a reload
// that fails keeps the family shown, its counts and "Updated" time with it.
TEST_P(DashboardFailedLoadTest, AFailedReloadKeepsTheFamilyShown) {
    const FailedAnswer& failed = GetParam();
    // Reversed order: the good family first, then the failure for the reread.
    service.on("GET", childrenPath, json(200, oneChildOneDevice));
    service.on("GET", childrenPath, json(failed.status, failed.body));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    auto* view = dashboard();
    ASSERT_TRUE(view);
    // 20 seconds stays below the 30-second refresh, so the timer does not use up the failed
    // answer, while the Updated text has time to move.
    loop.advance(std::chrono::seconds(20));
    // The Updated text as it stands before the failing reread; it must be unchanged afterwards.
    const QString updated = ui.text("refreshText");

    // Calls loadChildren through the ChildListSource interface, the way the child's screen asks
    // the dashboard to reread.
    static_cast<ChildListSource*>(view)->loadChildren();
    // Waits for both the second request and the view's cardsAppeared flag, so the checks run after
    // the failed answer was handled.
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2 && view->cardsAppeared(); }));
    // Lets the QML bindings catch up with the view's state before the screen is inspected.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.isShown("childCard_c-1")) << "the family went with a failed reload";
    EXPECT_FALSE(ui.isShown("addFirstChildButton"));
    EXPECT_FALSE(ui.isShown("loadFailedView"));
    // The count still comes from the first answer's one device.
    EXPECT_EQ(ui.find("deviceCounter")->property("number").toInt(), 1);
    // A failed reread stamps no new time.
    EXPECT_EQ(ui.text("refreshText"), updated);
}

// Test names come from the case names; gtest accepts only letters, digits and underscores, which
// every name here keeps.
INSTANTIATE_TEST_SUITE_P(Answers, DashboardFailedLoadTest, ::testing::ValuesIn(failedAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// "Try Again" from the keyboard: a load that fails again gives the focus back to it, one that
// brings the family puts it on the family's list.
TEST_F(DashboardScreensTest, TryAgainFromTheKeyboardKeepsTheFocusOnTheScreen) {
    // Three answers: the first load fails, the first Try Again fails again, the second brings Mia.
    service.on("GET", childrenPath, json(500, R"({"error":"down"})"));
    service.on("GET", childrenPath, json(503, R"({"error":"still down"})"));
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboard());
    ASSERT_TRUE(runUntil([&] { return ui.isShown("tryAgainButton"); }));
    // TabFocusReason makes this keyboard focus, so the focus ring is drawn, as after a Tab.
    ui.find("tryAgainButton")->forceActiveFocus(Qt::TabFocusReason);
    ui.press(Qt::Key_Space);
    // Waits for the second read and for the failed view built again, so the focus is checked on
    // the new button.
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2 && ui.isShown("tryAgainButton"); }));
    settle();
    EXPECT_EQ(ui.focused(), "tryAgainButton");
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1"); }));
    settle();
    // With the family shown, the focus moves to the summary's refresh button; the message names
    // where it went instead.
    EXPECT_EQ(ui.focused(), "summaryRefreshButton") << "the focus is on " << ui.focused().toStdString();
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

// The service cannot be reached (the connection is gone): a reload keeps the family shown, and a
// first load says the family could not be loaded.
TEST_F(DashboardScreensTest, WithoutAConnectionAReloadKeepsTheFamilyAndAFirstLoadSaysSo) {
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    auto* view = dashboard();
    ASSERT_TRUE(view);
    // From here on requests reach no service at all, unlike an answer with an error status.
    service.stop();
    // The reread is called on the view directly; the family must survive a request that gets no
    // answer at all.
    view->loadChildren();
    ASSERT_TRUE(runUntil([&] { return view->cardsAppeared(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ui.isShown("childCard_c-1")) << "the family went with a reload that reached nothing";
    EXPECT_FALSE(ui.isShown("addFirstChildButton"));

    // A second, separate dashboard whose very first load goes to the stopped service, with nothing
    // shown before it to keep.
    app::test::QmlHarness again;
    // The same auth and appearance objects as the first, with animation off.
    ASSERT_TRUE(again.show(
        "DeviceListView", "animated: false",
        {{"authState", QVariant::fromValue(&authState)}, {"appearanceManager", QVariant::fromValue(&appearance)}}));
    ASSERT_TRUE(runUntil([&] { return again.isShown("loadFailedView") || again.isShown("emptyFamilyView"); }));
    EXPECT_TRUE(again.isShown("loadFailedView"));
    EXPECT_FALSE(again.isShown("addFirstChildButton"));
}

// The summary's refresh button stays in its card however wide the counts are: a hundred devices,
// all online (the service's own limit of a family), on a phone.
struct WideCounts {
    // The case name, printed by PrintTo and used as the test's name.
    const char* name;
    // The number of children in the family.
    int children;
    // Devices per child; every device is online, so the online counter equals children times
    // devicesEach.
    int devicesEach;
    // The window's width in pixels; the height stays 844.
    int width;
};
void PrintTo(const WideCounts& w, std::ostream* os) { *os << w.name; }
class DashboardSummaryFitTest : public DashboardScreensTest, public ::testing::WithParamInterface<WideCounts> {};

TEST_P(DashboardSummaryFitTest, TheRefreshButtonAndTheCountersStayInTheCard) {
    const WideCounts& c = GetParam();
    std::string children;
    // Runs across all children so every device id is unique, d-0 up to d-99 in each case.
    int device = 0;
    for (int i = 0; i < c.children; ++i) {
        std::string devices;
        for (int d = 0; d < c.devicesEach; ++d, ++device) {
            // The first device needs no comma before it; each later one gets one.
            devices += std::string(devices.empty() ? "" : ",") + R"({"id":"d-)" + std::to_string(device) +
                       R"(","parent_id":"p-1","device_name":"Tablet","device_type":"ios","doh_endpoint":"e","is_active":true,"is_online":true,"created_at":"x","updated_at":"x"})";
        }
        children += std::string(children.empty() ? "" : ",") + R"({"id":"c-)" + std::to_string(i) +
                    R"(","family_id":"f-1","name":"Child","is_active":true,"created_at":"x","updated_at":"x","devices":[)" +
                    devices + "]}";
    }
    // The family of all children built above, with no unassigned_devices key.
    service.on("GET", childrenPath, json(200, R"({"children":[)" + children + "]}"));
    // The first card is waited for at the case's width.
    ASSERT_TRUE(showDashboardWithCard("c-0", {c.width, 844}));
    // Renders a frame, so the positions read below are those drawn.
    ui.window.grabWindow();
    QQuickItem* card = ui.findVisible("summaryCard");
    ASSERT_TRUE(card);
    // The card's rectangle in scene coordinates, so items in other parents compare with it.
    const QRectF cardAt = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    // 100 in each case: 1 × 100 or 100 × 1 devices, all online.
    EXPECT_EQ(ui.find("onlineCounter")->property("number").toInt(), c.children * c.devicesEach);
    QRectF previous;
    // In reading order; each item must lie wholly in the card and clear of the one before it. The
    // first is compared with an empty rectangle, which intersects nothing.
    for (const char* name : {"childCounter", "deviceCounter", "onlineCounter", "summaryRefreshButton"}) {
        QQuickItem* item = ui.findVisible(name);
        ASSERT_TRUE(item) << name;
        const QRectF at = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // The message gives how far the item's right edge passes the card's.
        EXPECT_TRUE(cardAt.contains(at)) << name << " runs out of the card by " << at.right() - cardAt.right();
        EXPECT_FALSE(at.intersects(previous)) << name << " overlaps the one before it";
        previous = at;
    }
}

// Both first cases count 100 devices, with one child or a hundred; the third puts a hundred
// children on a 320-pixel-wide phone.
INSTANTIATE_TEST_SUITE_P(Counts, DashboardSummaryFitTest,
                         ::testing::Values(WideCounts{"OneChildAHundredDevices", 1, 100, 390},
                                           WideCounts{"AHundredChildrenAHundredDevices", 100, 1, 390},
                                           WideCounts{"AHundredChildrenOnASmallPhone", 100, 1, 320}),
                         [](const auto& info) { return std::string(info.param.name); });

// A family of a hundred children: the dashboard makes the cards in view, not a hundred; Tab goes
// from card to card in their order as the list makes the next ones, and back up from the end.
TEST_F(DashboardScreensTest, AHundredChildrenMakeOnlyTheCardsInViewAndTabGoesThroughThemInOrder) {
    std::vector<std::string> ids;
    for (int i = 0; i < 100; ++i) ids.push_back("c-" + std::to_string(i));
    // A hundred children with ids c-0 to c-99.
    service.on("GET", childrenPath, json(200, childrenJson(ids)));
    ASSERT_TRUE(showDashboardWithCard("c-0"));
    // Counts the cards that exist by looking each id up by objectName; a card not yet made is not
    // found.
    const auto cardsMade = [&] {
        int made = 0;
        for (int i = 0; i < 100; ++i) made += ui.find(("childCard_c-" + std::to_string(i)).c_str()) ? 1 : 0;
        return made;
    };
    // With the first cards in view, at most 12 of the 100 are made.
    EXPECT_LE(cardsMade(), 12) << "cards made for children out of view";

    // The home network card comes just before the first card in Tab order, so the next Tab enters
    // c-0.
    ui.find("homeNetworkCard")->forceActiveFocus(Qt::TabFocusReason);
    // Two Tabs per card, into its child area and its add-device tile, through 20 cards; the list
    // must scroll and make cards beyond the first ones in view.
    for (int i = 0; i < 20; ++i) {
        const std::string card = "childCard_c-" + std::to_string(i);
        ui.press(Qt::Key_Tab);
        // Compares items rather than names, since every card has a childArea and an addDeviceTile.
        ASSERT_TRUE(ui.window.activeFocusItem() == ui.find((card + "/childArea").c_str()))
            << "Tab went to " << ui.focused().toStdString() << " instead of " << card;
        ui.press(Qt::Key_Tab);
        ASSERT_TRUE(ui.window.activeFocusItem() == ui.find((card + "/addDeviceTile").c_str()))
            << "Tab went to " << ui.focused().toStdString() << " instead of " << card;
    }
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
    // After scrolling through 20 cards at most 16 exist, so cards scrolled away are let go.
    EXPECT_LE(cardsMade(), 16) << "cards scrolled out of view are kept";

    // The button after the last card; focusing it must bring c-99 into view.
    ui.find("addAnotherChildButton")->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-99"); })) << "the end of the list never came into view";
    // Nine cards, c-99 down to c-91; of each pair of Backtabs only the first, onto the add-device
    // tile, is checked; the second moves on to the child area.
    for (int i = 99; i > 90; --i) {
        const std::string card = "childCard_c-" + std::to_string(i);
        ui.press(Qt::Key_Backtab);
        ASSERT_TRUE(ui.window.activeFocusItem() == ui.find((card + "/addDeviceTile").c_str()))
            << "Backtab went to " << ui.focused().toStdString() << " instead of " << card;
        ui.press(Qt::Key_Backtab);
    }
}

// A child found gone from its own screen: the dashboard says so and reads the family again.
TEST_F(DashboardScreensTest, AChildFoundGoneIsSaidSoAndTheListComesUpToDate) {
    // Two children at first; the reread leaves out c-2.
    service.on("GET", childrenPath, json(200, childrenJson({"c-1", "c-2"})));
    service.on("GET", childrenPath, json(200, childrenJson({"c-1"})));
    ASSERT_TRUE(showDashboardWithCard("c-2"));
    auto* view = dashboard();
    ASSERT_TRUE(view);

    // The view is told directly that the child is gone, as the child's screen does when it finds
    // so.
    view->childGone();
    ASSERT_TRUE(runUntil([&] { return ui.isShown("dashboardNotice/alertBox"); }));
    EXPECT_EQ(ui.text("dashboardNotice/alertMessage"),
              "This child is no longer in your family. The list now shows your family as it is now.");
    ASSERT_TRUE(runUntil([&] { return !ui.find("childCard_c-2"); })) << "the list kept the child that is gone";
    // The notice brings exactly one reread.
    EXPECT_EQ(requestsTo(childrenPath), 2u);
    // The counter follows the reread's one child.
    EXPECT_EQ(ui.find("childCounter")->property("number").toInt(), 1);
}

// While the camera waits, the hidden name field of the next step must not take what is typed: the
// keys would land in a field nobody sees and be sent as the device's name after the scan.
TEST_F(DashboardScreensTest, KeysTypedWhileTheCameraWaitsReachNoHiddenField) {
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    ui.tap("childCard_c-1/addDeviceTile");
    ui.tap("scanOption");
    ASSERT_TRUE(ui.isShown("cameraState"));

    // Each character is clicked into the window while only the camera state is shown.
    for (const char c : std::string("junk")) QTest::keyClick(&ui.window, c);
    QCoreApplication::processEvents();
    // Cancel is the one control of the camera state, so the typed keys have nowhere to go.
    EXPECT_EQ(ui.focused().toStdString(), "sheetLeadingButton") << "while the camera waits the focus is on Cancel, its one control";

    // The scan carries an empty device name, so any text in the name field could only come from
    // the typed keys.
    platform::NotificationCenter::defaultCenter().post(
        "QRCodeScanned", QString(R"({"enrollment_code":"K7Q2M9","device_id":"d-1","device_name":"","device_type":"ios"})"));
    ASSERT_TRUE(ui.isShown("scannedState"));
    EXPECT_EQ(ui.text("deviceNameField").toStdString(), "") << "keys typed at the camera reached the name field";
    // The name field takes the focus once the scanned state shows it.
    EXPECT_EQ(ui.focused().toStdString(), "deviceNameField") << "the name field takes the focus once it is shown";
}

TEST_F(DashboardScreensTest, ABackgroundRefreshMovesTheCardsToTheirNewPlacesWithTheListsEaseInOut) {
    // Leo, c-0, comes before Mia in the answer, so his new card lands above Mia's and pushes it
    // down.
    const std::string twoChildren =
        R"({"children":[{"id":"c-0","family_id":"f-1","name":"Leo","is_active":true,"created_at":"x","updated_at":"x","devices":[]},)"
        R"({"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"x","devices":[]}]})";
    // The first load has Mia alone; the timer's refresh brings the two children.
    service.on("GET", childrenPath, json(200, oneChild));
    service.on("GET", childrenPath, json(200, twoChildren));
    // Animations advance only when stepped, by the given milliseconds, so positions can be read
    // midway.
    SteppedAnimations animations;
    // The empty bindings leave animation on, unlike animated: false elsewhere.
    ASSERT_TRUE(showDashboard({390, 844}, ""));
    ASSERT_TRUE(runUntil([&] { return ui.find("childCard_c-1") != nullptr; }));
    // Drawn, and the cards' first fade-in over.
    ui.window.grabWindow();
    // One second ends the cards' first fade-in.
    animations.step(1000);
    QQuickItem* mia = ui.find("childCard_c-1");
    ASSERT_TRUE(mia);
    ASSERT_EQ(mia->opacity(), 1);
    const auto top = [](QQuickItem* item) { return item->mapToScene(QPointF(0, 0)).y(); };
    const qreal before = top(mia);

    // The timer's refresh brings a child before Mia.
    loop.advance(std::chrono::seconds(30));
    // The refresh is answered asynchronously; the new card appears once it is.
    ASSERT_TRUE(runUntil([&] { return ui.find("childCard_c-0") != nullptr; }));
    ui.window.grabWindow();
    QQuickItem* leo = ui.find("childCard_c-0");
    ASSERT_TRUE(leo);
    EXPECT_EQ(leo->opacity(), 1) << "a background refresh never fades the cards themselves";
    // The card's parent row carries the fade, so the card's own opacity can stay at 1.
    QQuickItem* leoRow = leo->parentItem();
    // The frame the new row appears in still has Mia where she stood.
    EXPECT_NEAR(top(mia), before, 0.5) << "Mia's card starts from where it stood";
    EXPECT_NEAR(leoRow->opacity(), 0, 0.01) << "the new card starts unseen";

    // An ease-in-out starts slowly: a quarter of the time covers 13 % of the way (a linear
    // change would cover 25 %); half the time, half the way.
    animations.step(50);
    const qreal quarterTime = top(mia);
    EXPECT_NEAR(leoRow->opacity(), 0.13, 0.03);
    animations.step(50);
    const qreal halfTime = top(mia);
    EXPECT_NEAR(leoRow->opacity(), 0.5, 0.03);
    // 50 + 50 + 100 ms: the move and the fade end at 0.2 s.
    animations.step(100);
    // Below Leo's card and the gap between cards.
    const qreal target = top(leo) + leo->height() + 8;
    // Mia must actually move down, by more than a pixel, or the fractions below would divide by
    // nearly nothing.
    ASSERT_GT(target, before + 1);
    EXPECT_NEAR(top(mia), target, 0.5) << "after 0.2 s the card stands in its new place";
    // The share of the way covered: for instance, from 100 to 200 pixels a quarter of the time
    // should reach about 113.
    EXPECT_NEAR((quarterTime - before) / (target - before), 0.13, 0.03);
    EXPECT_NEAR((halfTime - before) / (target - before), 0.5, 0.03);
    EXPECT_EQ(leoRow->opacity(), 1);
}

TEST_F(DashboardScreensTest, TheAddDeviceSheetsFirstOptionShowsItsFocusOnlyOnceTheKeyboardIsUsed) {
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    // True when a focus ring is drawn around the item holding the active focus.
    const auto ringShown = [&] { return shownFocusRing(ui.window.activeFocusItem()) != nullptr; };

    // Opened with the mouse, the first option holds the focus, ready for the keyboard, but does not
    // look chosen.
    ui.tap("childCard_c-1/addDeviceTile");
    ASSERT_TRUE(ui.isShown("addDeviceSheet"));
    ASSERT_EQ(ui.focused(), "scanOption");
    EXPECT_FALSE(ringShown()) << "the option looks chosen before any key was pressed";
    // The first key shows the ring; Tab moves from the scan option to the manual one.
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "manualOption");
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
    // The mouse again: the ring goes, the focus stays.
    ui.tap("addDeviceTitle");
    EXPECT_EQ(ui.focused(), "manualOption");
    EXPECT_FALSE(ringShown());
    // Escape closes the sheet; it is waited for because the closing is not immediate.
    ui.press(Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return !ui.isShown("addDeviceSheet"); }));

    // Opened from the keyboard, the focus shows at once.
    ui.find("childCard_c-1/addDeviceTile")->forceActiveFocus(Qt::TabFocusReason);
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(ui.isShown("addDeviceSheet"));
    ASSERT_EQ(ui.focused(), "scanOption");
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
}

TEST_F(DashboardScreensTest, EachPrimaryButtonThatCannotActIsGreyAsItsScreenDrawsIt) {
    // The disabled fill of four screens; the login and register buttons use the same grey at half
    // opacity.
    const QColor grey(0x8E, 0x8E, 0x93);
    QColor faded = grey;
    faded.setAlphaF(0.5);
    // Each screen with the bindings it needs to be shown and the disabled button to check.
    const struct {
        const char* screen;
        const char* bindings;
        const char* button;
        QColor fill;
    } cases[] = {
        {"ManualEnrollmentView", "animated: false; childId: \"c-1\"", "addDeviceButton", grey},
        {"JoinFamilyView", "animated: false", "validateCodeButton", grey},
        {"DeleteAccountSheet", "model: SettingsViewModel {}", "deleteMyAccountButton", grey},
        {"AddChildView", "animated: false", "createChildButton", grey},
        {"LoginView", "animated: false", "signInButton", faded},
        {"RegisterView", "animated: false", "createAccountButton", faded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        // Each screen gets the fixture's auth state; with its fields empty, its primary button
        // cannot act.
        ASSERT_TRUE(ui.show(c.screen, c.bindings, {{"authState", QVariant::fromValue(&authState)}}));
        // The button's fill is a child item named buttonFill.
        const std::string fill = std::string(c.button) + "/buttonFill";
        QQuickItem* box = ui.find(fill.c_str());
        ASSERT_TRUE(box);
        EXPECT_FALSE(ui.find(c.button)->isEnabled());
        // Exactly one colour, compared as #AARRGGBB so the alpha counts too.
        const auto colors = box->property("colors").value<QList<QColor>>();
        ASSERT_EQ(colors.size(), 1);
        EXPECT_EQ(colors.front().name(QColor::HexArgb).toStdString(), c.fill.name(QColor::HexArgb).toStdString());
    }
}

// Each sheet of the dashboard: the taps that open it, and its own button that closes it again.
struct DashboardSheet {
    // The taps in order; the account menu needs two, its button and then the item.
    std::vector<const char*> opening;
    // The objectName of the open sheet.
    const char* sheet;
    // That sheet's own closing button; some sheets close from the leading button, others from the
    // trailing one.
    const char* closing;
};

TEST_F(DashboardScreensTest, EverySheetOpensWithItsStateAndClosesFromItsOwnButton) {
    // Six sheets: three from the account menu, add child from the bar, and two from Mia's card.
    const DashboardSheet sheets[] = {
        {{"accountMenuButton", "menuSettings"}, "settingsView", "settingsView/sheetTrailingButton"},
        {{"accountMenuButton", "menuFamilyMembers"}, "familyMembersView", "familyMembersView/sheetLeadingButton"},
        {{"accountMenuButton", "menuHomeNetwork"}, "homeNetworkView", "homeNetworkView/sheetTrailingButton"},
        {{"barAddChildButton"}, "addChildView", "addChildView/sheetLeadingButton"},
        {{"childCard_c-1/childArea"}, "childDetailView", "childDetailView/sheetLeadingButton"},
        {{"childCard_c-1/addDeviceTile"}, "addDeviceSheet", "addDeviceSheet/sheetTrailingButton"},
    };
    // Closing some of them reloads the list.
    for (int load = 0; load < 8; ++load) service.on("GET", childrenPath, json(200, oneChild));
    // The eight scripted answers cover the first load and every reread a closing makes.
    ASSERT_TRUE(showDashboard());
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.sheet);
        // A closing that rereads can take Mia's card away for a moment, so each round waits for it
        // first.
        ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1"); }));
        for (const char* name : s.opening) ui.tap(name);
        ASSERT_TRUE(runUntil([&] { return ui.isShown(s.sheet); }));
        ASSERT_TRUE(ui.isShown(s.closing));
        // Under a sheet the dashboard's controls are disabled, which keeps Tab inside the sheet.
        EXPECT_FALSE(ui.find("accountMenuButton")->isEnabled()) << "the dashboard beneath the sheet takes no Tab";
        ui.tap(s.closing);
        ASSERT_TRUE(runUntil([&] { return !ui.isShown(s.sheet); })) << "its own button left it open";
    }
    // The sheets had the dashboard's state: the add-device sheet was for the child it was opened on.
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1"); }));
    // After all six closings, the add-device sheet still opens for Mia.
    ui.tap("childCard_c-1/addDeviceTile");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("addDeviceSheet"); }));
    EXPECT_EQ(ui.text("addDeviceTitle"), QStringLiteral("Add Device for \u2068Mia\u2069"));
}

TEST_F(DashboardScreensTest, LogoutFromTheAccountMenuEndsTheSession) {
    ASSERT_TRUE(askToLogOut());
    // Cancel leaves the session as it was.
    ui.tap("cancelConfirmationButton");
    EXPECT_TRUE(authState.isLoggedIn());
    // The same dashboard asks again without another list read.
    ASSERT_TRUE(askAgain());
    ui.tap("confirmButton");
    EXPECT_FALSE(authState.isLoggedIn());
}

TEST_F(DashboardScreensTest, TheLogoutQuestionStartsOnCancelAndAnswersFromTheKeyboard) {
    ASSERT_TRUE(askToLogOut());
    // The opening was a tap, yet the focus starts on Cancel.
    EXPECT_EQ(ui.focused(), "cancelConfirmationButton") << "a question starts on the answer that changes nothing";
    // The action sheet lists "Logout" first; Tab stays between the two answers.
    EXPECT_EQ(ui.tabOrder(2), (std::vector<std::string>{"confirmButton", "cancelConfirmationButton"}));
    // Escape closes the question and answers nothing.
    ui.press(Qt::Key_Escape);
    EXPECT_FALSE(ui.isShown("logoutConfirmation"));
    EXPECT_TRUE(authState.isLoggedIn()) << "Escape cancels";

    ASSERT_TRUE(askAgain());
    // The question starts on Cancel again, so Return cancels.
    ui.press(Qt::Key_Return);
    EXPECT_TRUE(authState.isLoggedIn()) << "Return presses the focused answer, Cancel";
    ASSERT_TRUE(askAgain());
    // Backtab from Cancel reaches Logout, first in the sheet's order; Space presses it.
    ui.press(Qt::Key_Backtab);
    EXPECT_EQ(ui.focused(), "confirmButton");
    ui.press(Qt::Key_Space);
    EXPECT_FALSE(authState.isLoggedIn());
}

TEST_F(DashboardScreensTest, AFamilyWithoutChildrenShowsTheWelcome) {
    // No children and no unassigned devices: the welcome, not a failure.
    service.on("GET", childrenPath, json(200, R"({"children":[]})"));
    ASSERT_TRUE(showDashboard());
    ASSERT_TRUE(runUntil([&] { return ui.isShown("emptyFamilyView"); }));
    EXPECT_EQ(ui.text("welcomeTitle"), "Welcome to Norvanta");
}

TEST_F(DashboardScreensTest, EscapeOnTheAddChildSheetOfAnEmptyFamilyGivesTheFocusBackOnceTheReloadShowsIt) {
    service.on("GET", childrenPath, json(200, R"({"children":[]})"));
    // The second answer, the reread after closing the sheet, is held until the gate opens.
    service.on("GET", childrenPath, gate.hold(json(200, R"({"children":[]})")));
    ASSERT_TRUE(showDashboard());
    ASSERT_TRUE(runUntil([&] { return ui.isShown("emptyFamilyView"); }));
    // Four Tabs end on the welcome's button, which keeps the focus; Space then presses it.
    ASSERT_EQ(ui.tabOrder(4).back(), "addFirstChildButton");
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(ui.isShown("addChildView"));
    ui.press(Qt::Key_Escape);
    settle();
    // Closing reloads the list; while the answer is held, the loading view stands where the
    // button was.
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2; }));
    ASSERT_TRUE(ui.isShown("loadingView"));
    // While the reread is held the button does not exist, and the focus must not fall back to the
    // top of the dashboard.
    EXPECT_NE(ui.focused(), "accountMenuButton") << "the focus waits for the dashboard rather than jump to its top";
    // Releases the held answer, so the welcome and its button come back.
    gate.open();
    ASSERT_TRUE(runUntil([&] { return ui.isShown("emptyFamilyView"); }));
    settle();
    // The focus returns to the button that opened the sheet once it exists again.
    EXPECT_EQ(ui.focused(), "addFirstChildButton");
}

TEST_F(DashboardScreensTest, AConsoleRegisteredByHandShowsItsInstructionsAndDoneReloads) {
    service.on("GET", childrenPath, json(200, oneChild));
    // The answer has a top-level dns_server and a different dns_server_ip inside
    // setup_instructions; the page must show the latter.
    service.on(
        "POST", "/api/v1/enrollment/manual",
        json(
            200,
            R"({"message":"ok","dns_server":"203.0.113.9","note":"Give it a minute.",)"
            R"("device":{"id":"d-7","parent_id":"p-1","device_name":"TV","device_type":"smarttv","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"},)"
            R"("setup_instructions":{"platform":"Smart TV","dns_server_ip":"203.0.113.53","steps":["Open settings"]}})"));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    ui.tap("childCard_c-1/addDeviceTile");
    ui.tap("manualOption");
    ASSERT_TRUE(ui.isShown("manualEnrollmentView"));
    // The device type is chosen before the name is typed.
    ui.tap("deviceType_smarttv");
    ui.type("manualDeviceNameField", "Den TV");
    ui.tap("addDeviceButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("manualSetupInstructions"); }));
    // The form's button is gone with the form, so the focus moves to the first control of the
    // instructions.
    EXPECT_EQ(ui.focused(), "copyIPAddressButton")
        << "the form's button went with the form; the page's first control has the focus";
    // Tab and back makes the focus a keyboard one, so its ring can be checked.
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Backtab);
    ASSERT_EQ(ui.focused(), "copyIPAddressButton");
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
    // The ring must not only show whole but also stay clear of the content around it.
    EXPECT_TRUE(focusRingClearOfContent(ui.window));
    EXPECT_EQ(bodyOf("/api/v1/enrollment/manual"),
              R"({"device_name":"Den TV","device_type":"smarttv","child_id":"c-1"})");
    EXPECT_EQ(ui.text("dnsServerAddress"), "203.0.113.53");
    // The platform name comes wrapped in Unicode isolate marks, so the header matches only with
    // them.
    EXPECT_EQ(ui.text("instructionsHeaderLine"), QStringLiteral("Now configure DNS on your \u2068Smart TV\u2069"));

    // The instruction page's trailing button closes the manual enrolment and the add-device sheet,
    // and the list is read again.
    ui.tap("manualEnrollmentView/sheetTrailingButton");
    EXPECT_FALSE(ui.isShown("addDeviceSheet"));
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2; }));
}

TEST_F(DashboardScreensTest, AWrongPasswordKeepsTheParentSignedInAndTheRightOneSignsOut) {
    service.on("GET", childrenPath, json(200, oneChild));
    // The first delete is refused with 401.
    service.on("DELETE", "/api/v1/auth/account", json(401, R"({"error":"wrong password"})"));
    // The refresh endpoint refuses too; the parent must stay signed in after the delete's 401.
    service.on("POST", refreshPath, json(401, "{}"));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    ui.tap("accountMenuButton");
    ui.tap("menuSettings");
    ASSERT_TRUE(ui.isShown("settingsView"));
    EXPECT_EQ(ui.text("accountDisplayName"), "Pat Lee");
    ui.tap("deleteAccountRow");
    ui.tap("deleteAccountConfirmation/confirmButton");
    ASSERT_TRUE(ui.isShown("deleteAccountSheet"));
    // Disabled until a password is typed.
    EXPECT_FALSE(ui.find("deleteMyAccountButton")->isEnabled()) << "disabled while no password is typed";
    ui.type("deletePasswordField", "hunter2");
    ui.tap("deleteMyAccountButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("deleteErrorAlert"); }));
    // The 401 is shown as a wrong password, and the session goes on.
    EXPECT_EQ(ui.text("deleteErrorAlert/alertMessage"), "Incorrect password. Please try again.");
    EXPECT_TRUE(authState.isLoggedIn());
    ui.tap("deleteErrorAlert/alertOkButton");

    // Drops every answer still scripted, so the next DELETE gets the 200 below.
    service.clearScript();
    service.on("DELETE", "/api/v1/auth/account", json(200, "{}"));
    ui.type("deletePasswordField", "right-one");
    ui.tap("deleteMyAccountButton");
    ASSERT_TRUE(runUntil([&] { return !authState.isLoggedIn(); }));
    // Index 1 is the second delete request's body, with the second password.
    EXPECT_EQ(bodyOf("/api/v1/auth/account", 1), R"({"password":"right-one"})");
}

// The first frame shows none of the sheets: an animated dashboard makes their presenters once that
// frame is drawn, and they work from then on.
TEST_F(DashboardScreensTest, AnAnimatedDashboardMakesItsSheetsOnceItsFirstFrameIsDrawn) {
    service.on("GET", childrenPath, json(200, oneChild));
    // Counts items whose QML class name starts with SheetPresenter_QMLTYPE, walking the window's
    // whole item tree with a stack.
    const auto presenters = [this] {
        int count = 0;
        std::vector<const QQuickItem*> items{ui.window.contentItem()};
        while (!items.empty()) {
            const QQuickItem* item = items.back();
            items.pop_back();
            if (QByteArray(item->metaObject()->className()).startsWith("SheetPresenter_QMLTYPE")) ++count;
            for (const QQuickItem* child : item->childItems()) items.push_back(child);
        }
        return count;
    };
    // -1 means no frame has been swapped yet; only the first frame's count is kept.
    int presentersInFirstFrame = -1;
    QObject::connect(&ui.window, &QQuickWindow::frameSwapped, &ui.window, [&] {
        if (presentersInFirstFrame < 0) presentersInFirstFrame = presenters();
    });
    ASSERT_TRUE(showDashboard({390, 844}, "animated: true"));
    // All six presenters exist in time, one for each sheet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return presenters() == 6; }, testing::patienceMs));
    // None was made before the first frame was drawn.
    EXPECT_EQ(presentersInFirstFrame, 0);
    ui.tap("barAddChildButton");
    // Once made, a presenter opens its sheet at once on a tap.
    EXPECT_TRUE(ui.isShown("addChildView"));
}

TEST_F(DashboardScreensTest, KeyboardReachesEveryControlInReadingOrderAndEscapeClosesTheSheet) {
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    // Eight Tab stops in reading order, the bar first and the card's two controls before the last
    // button.
    EXPECT_EQ(ui.tabOrder(8), (std::vector<std::string>{"accountMenuButton", "barRefreshButton", "barAddChildButton",
                                                        "summaryRefreshButton", "homeNetworkCard", "childArea",
                                                        "addDeviceTile", "addAnotherChildButton"}));
    // From the last stop, Backtab goes back to the card's add-device tile.
    ui.press(Qt::Key_Backtab);
    EXPECT_EQ(ui.focused(), "addDeviceTile");
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(ui.isShown("addDeviceSheet"));
    ui.press(Qt::Key_Escape);
    EXPECT_FALSE(ui.isShown("addDeviceSheet"));
    // Escape gives the focus back to the tile that opened the sheet.
    EXPECT_EQ(ui.focused(), "addDeviceTile") << "the focus returns to the control that opened the sheet";
}

TEST_F(DashboardScreensTest, ARefreshKeepsTheKeyboardFocusOnTheChildsCard) {
    service.on("GET", childrenPath, json(200, oneChild));
    service.on("GET", childrenPath, json(200, oneChildOneDevice));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    // Two Backtabs reach the add-device tile, as asserted below.
    ui.press(Qt::Key_Backtab);
    ui.press(Qt::Key_Backtab);
    ASSERT_EQ(ui.focused(), "addDeviceTile");
    // Asks for the reread by method name, through Qt's meta-object system.
    QMetaObject::invokeMethod(dashboard(), "loadChildren");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1/deviceLabel"); }));
    // The card is refreshed in place, so its tile keeps the focus.
    EXPECT_EQ(ui.focused(), "addDeviceTile") << "the refreshed card is the same card, still focused";
}

TEST_F(DashboardScreensTest, TheAccountMenuGivesTheFocusBackToItsButton) {
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    // The first Tab lands on the account menu button.
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "accountMenuButton");
    ui.press(Qt::Key_Space);
    // Opening the menu from the keyboard moves the focus to its first item.
    EXPECT_EQ(ui.focused(), "menuSettings");
    ui.press(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(ui.isShown("accountMenuCard"));
    EXPECT_EQ(ui.focused(), "accountMenuButton") << "Escape";

    ui.press(Qt::Key_Space);
    // Four Tabs through the reopened menu end on Logout; Space presses it.
    EXPECT_EQ(ui.tabOrder(4).back(), "menuLogout");
    ui.press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(ui.isShown("logoutConfirmation"));
    ui.press(Qt::Key_Escape);
    settle();
    // Cancelling the question that came from the menu returns the focus to the menu's button.
    EXPECT_EQ(ui.focused(), "accountMenuButton") << "the logout question that the menu asked, cancelled";
}

TEST_F(DashboardScreensTest, ThePasswordSheetOfTheAccountDeletionHasTheFocusAndEscapeClosesOnlyIt) {
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboardWithCard("c-1"));
    ui.tap("accountMenuButton");
    ui.tap("menuSettings");
    ASSERT_TRUE(ui.isShown("settingsView"));
    ui.find("deleteAccountRow")->forceActiveFocus(Qt::TabFocusReason);
    ui.press(Qt::Key_Space);
    // The deletion question starts on Cancel; Tab moves to its confirm button and Space presses
    // it.
    ASSERT_EQ(ui.focused(), "cancelConfirmationButton");
    ui.press(Qt::Key_Tab);
    ui.press(Qt::Key_Space);
    settle();
    ASSERT_TRUE(ui.isShown("deleteAccountSheet"));
    EXPECT_EQ(ui.focused(), "deletePasswordField") << "the closing question leaves the focus to the sheet";
    ui.press(Qt::Key_Escape);
    settle();
    EXPECT_FALSE(ui.isShown("deleteAccountSheet"));
    EXPECT_TRUE(ui.isShown("settingsView")) << "Escape closes the top sheet only";
    // The focus goes back to the row that opened the deletion.
    EXPECT_EQ(ui.focused(), "deleteAccountRow");
}

}  // namespace
}  // namespace norvanta::parent::test
