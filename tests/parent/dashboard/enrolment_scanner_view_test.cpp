// The enrolment scanner through its C++ object: reading the QR payload, the name sent, the one
// request and its outcomes, including the note on the session and region under a failure.

#include "DashboardTestSupport.h"
#include "children/ChildrenTestSupport.h"
#include "parent/dashboard/ScannerViewModel.h"
#include "platform/qt/CameraNotificationCenter.h"

#include <QSignalSpy>

#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

const std::string completePath = "/api/v1/enrollment/complete";
// A complete scan payload with all four keys as text; tests compare scannedCode() with it verbatim
// and expect deviceName() to become "Mia's iPad" from its device_name.
const QString payload =
    R"({"enrollment_code":"ABC123","device_id":"dev-9","device_name":"Mia's iPad","device_type":"ios"})";
// A 200 body for the completion that decodes as records::CompleteEnrollmentResponse; the held
// fixture also reads it with readJson to use as its late success.
const std::string completed =
    R"({"message":"ok","doh_endpoint":"https://doh.example/x","device":{"id":"dev-9","parent_id":"p-1","device_name":"Mia's iPad","device_type":"ios","doh_endpoint":"https://doh.example/x","is_active":true,"created_at":"x","updated_at":"x"}})";

// Delivers a scan the way the camera does, through the default notification center under the
// QR-scanned name, instead of calling handleScannedCode directly.
void postScanned(const QVariant& object) {
    platform::NotificationCenter::defaultCenter().post(QString::fromLatin1(platform::qrCodeScannedNotification),
                                                       object);
}

class ScannerViewTest : public ParentScreenTest {
protected:
    // One view model per test, built with the fixture, so each test starts in the Camera state.
    ScannerViewModel view;
};

TEST_F(ScannerViewTest, PayloadsThatAreNotAQRCodeDataShowTheFormatError) {
    struct Case {
        const char* name;
        QString text;
        bool valid;
    };
    const std::vector<Case> cases = {
        {"all four keys", payload, true},
        {"extra keys are ignored",
         R"({"enrollment_code":"A","device_id":"d","device_name":"n","device_type":"ios","v":2})", true},
        {"a key missing", R"({"enrollment_code":"A","device_id":"d","device_name":"n"})", false},
        {"a number where a text belongs",
         R"({"enrollment_code":7,"device_id":"d","device_name":"n","device_type":"ios"})", false},
        {"not JSON", "https://example.com/enrol?code=A", false},
        {"JSON but not an object", R"(["A","d","n","ios"])", false},
    };
    // Each case gets its own screen because a scan leaves the Camera state, and the next case must
    // start from a fresh screen.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScannerViewModel screen;
        screen.handleScannedCode(c.text);
        // Any non-empty text moves the screen to CodeScanned and keeps the raw text, even when it
        // is invalid; only showError and errorMessage tell the two apart.
        EXPECT_EQ(screen.state(), ScannerViewModel::State::CodeScanned);
        EXPECT_EQ(screen.scannedCode(), c.text);
        EXPECT_EQ(screen.showError(), !c.valid);
        EXPECT_EQ(screen.errorMessage(), c.valid ? "" : "Invalid QR code format");
    }
}

TEST_F(ScannerViewTest, ObjectsThatAreNotNonEmptyTextAreIgnored) {
    // A null variant, a non-string variant and an empty string each leave the screen in Camera
    // with no code recorded.
    view.handleScannedCode(QVariant());
    view.handleScannedCode(QVariant(42));
    view.handleScannedCode(QString());
    EXPECT_EQ(view.state(), ScannerViewModel::State::Camera);
    EXPECT_TRUE(view.scannedCode().isEmpty());
}

TEST_F(ScannerViewTest, TheNotificationIsHeededOnlyWhileTheCameraIsShown) {
    postScanned(payload);
    EXPECT_EQ(view.state(), ScannerViewModel::State::CodeScanned);
    EXPECT_EQ(view.deviceName(), "Mia's iPad");
    const QString other = R"({"enrollment_code":"Z","device_id":"d","device_name":"Leo's Phone","device_type":"ios"})";
    // The screen is now in CodeScanned, so this second post is dropped and the first payload
    // stays; after rescan() the same post is taken and its device_name replaces the name.
    postScanned(other);
    EXPECT_EQ(view.scannedCode(), payload) << "a code arriving outside the camera state changes nothing";
    view.rescan();
    postScanned(other);
    EXPECT_EQ(view.scannedCode(), other);
    EXPECT_EQ(view.deviceName(), "Leo's Phone");
}

TEST_F(ScannerViewTest, APayloadWithoutANameKeepsTheFieldAndTheFieldWinsWhenSending) {
    view.setDeviceName("  ");
    view.handleScannedCode(
        QString(R"({"enrollment_code":"ABC","device_id":"d","device_name":"","device_type":"ios"})"));
    // An empty device_name in the payload does not overwrite a name already in the field, even one
    // that is only spaces.
    EXPECT_EQ(view.deviceName(), "  ");
    service.on("POST", completePath, json(200, completed));
    view.setChildId("c-1");
    view.completeEnrollment();
    // The request runs asynchronously, so processing is true straight after the call, and runUntil
    // waits for it to end.
    EXPECT_TRUE(view.isProcessing());
    ASSERT_TRUE(runUntil([&] { return !view.isProcessing(); }));
    // The field's "  " is sent untrimmed, and child_id is appended because setChildId was called.
    EXPECT_EQ(bodyOf(completePath), R"({"enrollment_code":"ABC","device_name":"  ","child_id":"c-1"})");
    EXPECT_EQ(view.state(), ScannerViewModel::State::Success);
}

TEST_F(ScannerViewTest, WithoutAChildTheDeviceIsSentUnassignedUnderThePayloadsName) {
    platform::LogCapture log;
    view.handleScannedCode(payload);
    // With the field emptied, the payload's name is sent; with no child id set, the child_id key
    // is left out of the body entirely, not sent empty.
    view.setDeviceName(QString());
    service.on("POST", completePath, json(200, completed));
    view.completeEnrollment();
    ASSERT_TRUE(runUntil([&] { return !view.isProcessing(); }));
    EXPECT_EQ(bodyOf(completePath), R"({"enrollment_code":"ABC123","device_name":"Mia's iPad"})");
    EXPECT_TRUE(log.contains("[ScannerView] Enrolling device without childId (will be unassigned)"));
}

TEST_F(ScannerViewTest, AFailureShowsTheErrorWithTheSessionAndRegionNote) {
    struct Case {
        const char* name;
        Answer answer;
        bool token;
        bool region;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"access denied", json(403, "{}"), true, true, "Access denied\n\n[Debug: Token: Yes, Region: Yes]"},
        {"the service's message", json(400, R"({"error":"Enrollment code expired"})"), true, true,
         "Enrollment code expired\n\n[Debug: Token: Yes, Region: Yes]"},
        {"no session token", json(200, completed), false, true,
         "Please log in again\n\n[Debug: Token: No, Region: Yes]"},
        {"no region", json(200, completed), true, false,
         "No region configured. Please select a region first.\n\n[Debug: Token: Yes, Region: No]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the script so that only its own answer is served; the token and the
        // region live outside the screen, so every case sets both explicitly.
        service.clearScript();
        service.on("POST", completePath, c.answer);
        if (c.token)
            client::NetworkService::saveToken("session-token");
        else
            client::NetworkService::clearToken();
        if (c.region)
            defaults.set(client::NetworkService::regionKey, std::string("australia"));
        else
            defaults.remove(client::NetworkService::regionKey);

        // In the last two cases the service would answer 200, yet the missing token or region
        // alone produces the message; every failure ends with a note saying whether a token and a
        // region were present.
        ScannerViewModel screen;
        screen.handleScannedCode(payload);
        screen.completeEnrollment();
        ASSERT_TRUE(runUntil([&] { return !screen.isProcessing(); }));
        EXPECT_TRUE(screen.showError());
        EXPECT_EQ(screen.errorMessage(), c.message);
        EXPECT_EQ(screen.state(), ScannerViewModel::State::CodeScanned);
        EXPECT_EQ(screen.scannedCode(), payload) << "the code stays until the parent rescans";
    }
}

TEST_F(ScannerViewTest, ACodeThatNoLongerDecodesIsRefusedWithoutARequest) {
    view.handleScannedCode(QString("not a payload"));
    // Hiding the format error first shows that completeEnrollment raises the error itself, with a
    // different message from the one the scan set.
    view.setShowError(false);
    view.completeEnrollment();
    EXPECT_EQ(view.errorMessage(), "Invalid QR code data");
    EXPECT_TRUE(view.showError());
    EXPECT_FALSE(view.isProcessing());
    // Runs anything queued, so a request sent late would still be counted before the check for
    // zero.
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(ScannerViewTest, RescanReturnsToTheCameraKeepingTheName) {
    view.handleScannedCode(QString("bad"));
    view.setDeviceName("Kept");
    view.rescan();
    EXPECT_EQ(view.state(), ScannerViewModel::State::Camera);
    // rescan() clears the code and hides the error, but leaves errorMessage and the typed name as
    // they were.
    EXPECT_TRUE(view.scannedCode().isEmpty());
    EXPECT_FALSE(view.showError());
    EXPECT_EQ(view.deviceName(), "Kept");
    EXPECT_EQ(view.errorMessage(), "Invalid QR code format");
}

// A client that holds each completion until the test answers it, so that an answer can arrive
// after "Scan Again" at a moment the test chooses.
class HeldScannerViewTest : public ScannerViewTest {
protected:
    // Makes the holding client the one in use for this fixture's lifetime; the destructor puts the
    // fixture's usual client back so later tests are unaffected.
    HeldScannerViewTest() { app::installNetworkService(&held); }
    ~HeldScannerViewTest() override { app::installNetworkService(client.get()); }
    CountingClient held;
};

// The parent rescans while device A's completion is out, then reads device B's code. A's answer,
// whichever it is, belongs to the earlier scan: B is not passed off as enrolled, no alert covers
// the camera, and B's own "Complete Enrollment" is enabled and sends B's request. A success is
// still announced, so that the dashboard reloads.
TEST_F(HeldScannerViewTest, AnAnswerForAnEarlierScanChangesNothingOnScreen) {
    const QString deviceB =
        R"({"enrollment_code":"B-CODE","device_id":"dev-b","device_name":"Leo's Phone","device_type":"android"})";
    struct Case {
        const char* name;
        client::Result<records::CompleteEnrollmentResponse> answer;
        // How many deviceEnrolledNotification posts the late answer should cause: 1 (carrying the
        // child id) for the success, 0 for the failure.
        int announced;
    };
    const std::vector<Case> cases = {
        {"a late success", readJson<records::CompleteEnrollmentResponse>(completed), 1},
        {"a late failure", std::unexpected(client::ClientError(client::NetworkError::forbidden())), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QString> announced;
        // Connected per case and disconnected at its end, so one case's announcements are not
        // counted in the next.
        const auto connection =
            QObject::connect(&platform::NotificationCenter::defaultCenter(), &platform::NotificationCenter::notified,
                             [&](const QString& name, const QVariant& object) {
                                 if (name == deviceEnrolledNotification) announced.push_back(object.toString());
                             });
        ScannerViewModel screen;
        screen.setChildId("c-1");
        screen.handleScannedCode(payload);
        screen.completeEnrollment();
        // Rescans while A's completion is still held by the client, so A's answer arrives only
        // after the screen has moved on.
        screen.rescan();
        EXPECT_FALSE(screen.isProcessing()) << "the new scan has no request out";
        // Delivers A's answer, and runPending runs the continuation queued for it.
        held.enrolled.answer(c.answer);
        loop.runPending();
        // Builds c.announced copies of "c-1": one for the success, an empty list for the failure.
        EXPECT_EQ(announced, std::vector<QString>(c.announced, "c-1"));
        EXPECT_FALSE(screen.enrollmentSuccess());
        EXPECT_FALSE(screen.showError());
        EXPECT_EQ(screen.state(), ScannerViewModel::State::Camera);

        screen.handleScannedCode(deviceB);
        EXPECT_EQ(screen.state(), ScannerViewModel::State::CodeScanned);
        EXPECT_FALSE(screen.isProcessing());
        screen.completeEnrollment();
        // B's request carries B's code and name, and the child id set before the rescan, which
        // shows the child id survives rescan().
        EXPECT_EQ(held.last("completeEnrollment").arguments,
                  (std::vector<std::string>{"B-CODE", "Leo's Phone", "c-1"}));
        // Failing B with notFound must surface on screen, which shows the stale answer to A left
        // nothing that blocks B's own result.
        held.enrolled.fail(client::NetworkError::notFound());
        loop.runPending();
        EXPECT_EQ(screen.state(), ScannerViewModel::State::CodeScanned) << "B's own answer is shown";
        EXPECT_TRUE(screen.showError());
        QObject::disconnect(connection);
    }
}

TEST_F(ScannerViewTest, DoneReportsBeforeClosingAndCancelNeverReports) {
    std::vector<std::string> order;
    QObject::connect(&view, &ScannerViewModel::enrollmentCompleted, [&] { order.push_back("completed"); });
    QObject::connect(&view, &ScannerViewModel::dismissRequested, [&] { order.push_back("dismissed"); });
    // cancel() emits only dismissRequested, while finish() emits enrollmentCompleted first and
    // dismissRequested second.
    view.cancel();
    EXPECT_EQ(order, (std::vector<std::string>{"dismissed"}));
    order.clear();
    view.finish();
    EXPECT_EQ(order, (std::vector<std::string>{"completed", "dismissed"}));
}

}  // namespace
}  // namespace norvanta::parent::test
