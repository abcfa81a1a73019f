// Manual enrolment of consoles and TVs through its C++ object: the body sent for each kind of
// device, the enable rule, the instructions page, and failures.

#include "DashboardTestSupport.h"
#include "parent/dashboard/ManualEnrollmentViewModel.h"

#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

// The path every test here stubs, and whose recorded request bodies are read back by index through
// bodyOf.
const std::string manualPath = "/api/v1/enrollment/manual";
// A 200 reply for a Nintendo Switch whose top-level dns_server differs from
// setup_instructions.dns_server_ip, so the success test can tell which of the two the instructions
// page shows; its three steps feed the numbered-step checks.
const std::string registered =
    R"({"message":"Device registered","dns_server":"203.0.113.9","note":"Changes can take a few minutes.",)"
    R"("device":{"id":"d-7","parent_id":"p-1","device_name":"Sam's Switch","device_type":"nintendo","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"},)"
    R"("setup_instructions":{"platform":"Nintendo Switch","dns_server_ip":"203.0.113.53","steps":["Open System Settings","Choose Internet","Set Primary DNS"]}})";

class ManualEnrollmentViewTest : public ParentScreenTest {
protected:
    // Starts the request and waits through runUntil until loading ends; the ASSERT inside returns
    // only from this helper, so after a timeout the caller's own checks still run and fail.
    void enrollAndSettle(ManualEnrollmentViewModel& screen) {
        screen.enroll();
        ASSERT_TRUE(runUntil([&] { return !screen.isLoading(); }));
    }
    // Shared view model for the single-screen tests; the table test builds a fresh one per case so
    // no input carries over between cases.
    ManualEnrollmentViewModel view;
};

TEST_F(ManualEnrollmentViewTest, TheBodyCarriesEachKindsRawValueAndTheInputsAsTyped) {
    struct Case {
        const char* name;
        QString type;
        QString deviceName;
        QString ip;
        QString childId;
        std::string body;
    };
    // The expected strings fix how the body is built: an empty type keeps playstation, device_ip
    // appears only for non-empty IP text, child_id only for a non-empty child id, and names and
    // addresses go out untrimmed and unchecked.
    const std::vector<Case> cases = {
        {"PlayStation by default", "", "Den PS5", "", "c-1",
         R"({"device_name":"Den PS5","device_type":"playstation","child_id":"c-1"})"},
        {"Xbox", "xbox", "Xbox", "", "c-1", R"({"device_name":"Xbox","device_type":"xbox","child_id":"c-1"})"},
        {"Nintendo Switch with an IP", "nintendo", "Sam's Switch", "192.168.1.50", "c-1",
         R"({"device_name":"Sam's Switch","device_type":"nintendo","device_ip":"192.168.1.50","child_id":"c-1"})"},
        {"Smart TV, IP kept with its spaces", "smarttv", "TV", " 10.0.0.7 ", "c-2",
         R"({"device_name":"TV","device_type":"smarttv","device_ip":" 10.0.0.7 ","child_id":"c-2"})"},
        {"Other device, unassigned, name of blanks", "other", "   ", "", "",
         R"({"device_name":"   ","device_type":"other"})"},
        {"text that is no address is sent as typed", "xbox", "X", "not-an-ip", "c-1",
         R"({"device_name":"X","device_type":"xbox","device_ip":"not-an-ip","child_id":"c-1"})"},
    };
    // One stub answers every case's POST, since all cases expect success and the instructions
    // page.
    service.on("POST", manualPath, json(200, registered));
    // Index into the recorded POST bodies: the n-th enrol in the loop is the n-th request on
    // manualPath, so each case must send exactly one request, in table order.
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualEnrollmentViewModel screen;
        // An empty type leaves the default, which the starting-state test shows is playstation.
        if (!c.type.isEmpty()) screen.setSelectedDeviceTypeText(c.type);
        screen.setDeviceName(c.deviceName);
        screen.setDeviceIP(c.ip);
        screen.setChildId(c.childId);
        enrollAndSettle(screen);
        EXPECT_EQ(bodyOf(manualPath, n++), c.body);
        EXPECT_TRUE(screen.showInstructions());
    }
}

TEST_F(ManualEnrollmentViewTest, StartsOnAnEmptyFormWithPlayStationAndAddDisabled) {
    EXPECT_EQ(view.selectedDeviceTypeText(), "playstation");
    EXPECT_EQ(view.title(), "Add Console/TV");
    EXPECT_EQ(view.leadingTitle(), "Cancel");
    EXPECT_FALSE(view.canAddDevice());
    view.setDeviceName("a");
    EXPECT_TRUE(view.canAddDevice());
    view.setDeviceName("");
    EXPECT_FALSE(view.canAddDevice());
    const QVariantList types = view.deviceTypes();
    // Entries 2, 3 and 4 are checked by position, so reordering the list of kinds breaks these
    // checks.
    ASSERT_EQ(types.size(), 5);
    EXPECT_EQ(types.at(2).toMap().value("name").toString(), "Nintendo Switch");
    EXPECT_EQ(types.at(3).toMap().value("symbol").toString(), "tv.fill");
    EXPECT_EQ(types.at(4).toMap().value("name").toString(), "Other Device");
}

TEST_F(ManualEnrollmentViewTest, SuccessShowsTheInstructionsAndBackKeepsTheForm) {
    service.on("POST", manualPath, json(200, registered));
    view.setDeviceName("Sam's Switch");
    view.setSelectedDeviceTypeText("nintendo");
    view.enroll();
    // Checked right after enroll, before the loop runs, so Add is off while the request is in
    // flight even with a name filled in.
    EXPECT_FALSE(view.canAddDevice()) << "no second request while one runs";
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    EXPECT_EQ(view.title(), "Setup Instructions");
    EXPECT_EQ(view.leadingTitle(), "Back");
    const QVariantMap page = view.instructions();
    EXPECT_EQ(page.value("dnsServerIP").toString(), "203.0.113.53") << "the instructions' address, not dns_server";
    EXPECT_EQ(page.value("headerLine").toString(),
              QStringLiteral("Now configure DNS on your \u2068Nintendo Switch\u2069"));
    EXPECT_EQ(page.value("stepsHeading").toString(), QStringLiteral("Setup Steps for \u2068Nintendo Switch\u2069"));
    EXPECT_EQ(page.value("note").toString(), "Changes can take a few minutes.");
    const QVariantList steps = page.value("steps").toList();
    ASSERT_EQ(steps.size(), 3);
    EXPECT_EQ(steps.at(2).toMap().value("number").toInt(), 3);
    EXPECT_EQ(steps.at(2).toMap().value("text").toString(), "Set Primary DNS");

    // Back leaves the instructions page but keeps the typed name, the chosen kind and the stored
    // result.
    view.back();
    EXPECT_FALSE(view.showInstructions());
    EXPECT_EQ(view.deviceName(), "Sam's Switch");
    EXPECT_EQ(view.selectedDeviceTypeText(), "nintendo");
    EXPECT_TRUE(view.enrollmentResult().has_value());
}

// A 422 reply with an error field: its text becomes the message, and the inputs stay so the parent
// can correct and resend.
TEST_F(ManualEnrollmentViewTest, AFailureShowsTheErrorAndKeepsEveryInput) {
    service.on("POST", manualPath, json(422, R"({"error":"Invalid IP address"})"));
    view.setDeviceName("TV");
    view.setDeviceIP("abc");
    enrollAndSettle(view);
    EXPECT_TRUE(view.showError());
    EXPECT_EQ(view.errorMessage(), "Invalid IP address");
    EXPECT_FALSE(view.showInstructions());
    EXPECT_EQ(view.deviceIP(), "abc");
    // Add is enabled again once the request has ended, because the name is still set.
    EXPECT_TRUE(view.canAddDevice());
}

TEST_F(ManualEnrollmentViewTest, AFailureFoundBeforeSendingIsSettledOnTheMainQueue) {
    // With no region stored, the request fails before anything is sent.
    defaults.remove(client::NetworkService::regionKey);
    view.setDeviceName("TV");
    view.enroll();
    // Even that early failure does not clear loading within the call itself.
    EXPECT_TRUE(view.isLoading()) << "the answer is handled on a later turn of the main queue";
    // Only after the loop runs its pending work is loading cleared and the region message set.
    loop.runPending();
    EXPECT_FALSE(view.isLoading());
    EXPECT_EQ(view.errorMessage(), "No region configured. Please select a region first.");
}

TEST_F(ManualEnrollmentViewTest, DoneReportsBeforeClosingAndCancelNeverReports) {
    std::vector<std::string> order;
    QObject::connect(&view, &ManualEnrollmentViewModel::enrollmentCompleted, [&] { order.push_back("completed"); });
    QObject::connect(&view, &ManualEnrollmentViewModel::dismissRequested, [&] { order.push_back("dismissed"); });
    view.cancel();
    view.done();
    // Cancel emits only dismissRequested; done emits enrollmentCompleted and then
    // dismissRequested, in that order.
    EXPECT_EQ(order, (std::vector<std::string>{"dismissed", "completed", "dismissed"}));
}

}  // namespace
}  // namespace norvanta::parent::test
