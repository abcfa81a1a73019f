/*
 * Drives ChildEnrollmentViewModel through the fixture's fake network and test run loop: a start
 * request whose callback each test answers by hand, then a polling worker that sleeps five seconds
 * between status requests. A test answers the recorded init callback, runs the loop's pending work
 * so that the queued result is applied, and sets the status answer before letting virtual time
 * pass. The checks cover the view's code, QR payload, polling and error state, what is stored in
 * the child app state and the defaults, and when the delayed start sequence checks in. The
 * fixture's destructor cancels the run and waits for its workers so that none outlives the loop.
 */
#include "ChildTestSupport.h"
#include "child/ChildEnrollmentViewModel.h"

#include <nlohmann/json.hpp>

#include <QRegularExpression>

#include <future>

namespace norvanta::child::test {
namespace {

// Canned start answer fed to the init callback; its code and server identifier are what the view
// must show and then poll with.
constexpr const char* initAnswer =
    R"({"enrollment_code":"K7P2QD","device_id":"srv-42","expires_at":"2026-01-01T00:10:00Z"})";

class ChildEnrollmentViewTest : public ChildServicesTest {
protected:
    // Every view gets a fixed device name with a non-ASCII letter and a typographic apostrophe, so
    // tests can check that it reaches the request and the QR payload unchanged.
    ChildEnrollmentViewTest() {
        view = std::make_unique<ChildEnrollmentViewModel>();
        view->deviceName = [] { return QStringLiteral("Zoë’s Tablet"); };
        view->setChildAppState(&state);
    }
    ~ChildEnrollmentViewTest() override {
        // Let every polling worker finish before the loop it sleeps on goes away.
        view->cancelEnrollment();
        letPollingWorkersEnd(loop);
    }

    // initIndex is the number of start requests this test has already sent, so the new request
    // sits at that index; the answer takes effect only in runPending, as the isLoading check just
    // before it shows.
    void startAndShowCode(std::size_t initIndex = 0, const char* answer = initAnswer) {
        view->startEnrollment();
        ASSERT_TRUE(view->isLoading());
        ASSERT_EQ(network.inits.size(), initIndex + 1);
        network.inits[initIndex].callback(recordFrom<records::InitEnrollmentResponse>(answer));
        EXPECT_TRUE(view->isLoading()) << "the result is queued, never applied inline";
        loop.runPending();
    }
    // Waits for the worker to sleep, lets five seconds pass and waits until its attempt is over.
    void pollOnce() {
        ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
        loop.advance(platform::Seconds(5));
        // This wait ends either when the worker sleeps again before its next attempt or when it
        // has stopped, as it does after a deciding answer.
        ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1 || !view->hasRunningWorker(); }));
        loop.runPending();
    }
    // Replaces the fake's status answer for every later request; json is captured by value so the
    // answer outlives the caller's string.
    void answerStatus(std::string json) {
        network.statusAnswer = [json](const std::string&) -> client::Result<records::EnrollmentStatusResponse> {
            return recordFrom<records::EnrollmentStatusResponse>(json);
        };
    }

    std::unique_ptr<ChildEnrollmentViewModel> view;
};

TEST_F(ChildEnrollmentViewTest, StartingShowsTheCodeAndTheQRPayloadAndPollsFiveSecondsLater) {
    startAndShowCode();
    const auto& init = network.inits[0];
    // The provisional identifier sent with the start request must be an uppercase UUID, and it is
    // distinct from the server identifier in the answer.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(QString::fromStdString(init.deviceId))
                    .hasMatch())
        << init.deviceId;
    EXPECT_EQ(init.deviceName, "Zoë’s Tablet");
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->enrollmentCode(), "K7P2QD");
    EXPECT_EQ(view->deviceId(), "srv-42");
    EXPECT_TRUE(view->isPolling());
    // The payload is parsed and compared as a whole, so key order does not matter but any extra or
    // missing key fails.
    const auto payload = nlohmann::json::parse(view->qrCodeData().toStdString());
    EXPECT_EQ(payload, (nlohmann::json{{"enrollment_code", "K7P2QD"},
                                       {"device_id", "srv-42"},
                                       {"device_name", "Zoë’s Tablet"},
                                       {"device_type", "ios"}}));
    // Separators with spaces, or line breaks, would mean pretty-printed JSON; the payload must be
    // compact.
    EXPECT_FALSE(view->qrCodeData().contains("\": ") || view->qrCodeData().contains(", \"") ||
                 view->qrCodeData().contains('\n'))
        << "compact JSON";

    // The first status request comes exactly five seconds after the code shows: none at 4.9 s, one
    // at 5.0 s, and it is sent for the server's identifier.
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    loop.advance(platform::Seconds(4.9));
    EXPECT_TRUE(network.statusRequestIds().empty());
    loop.advance(platform::Seconds(0.1));
    ASSERT_TRUE(loop.runUntil([&] { return network.statusRequestIds().size() == 1; }));
    EXPECT_EQ(network.statusRequestIds()[0], "srv-42");
}

// One row of the completed-answer table: the status JSON, whether it must enrol, the DoH endpoint
// and base URL expected in the state, and the API base expected in the defaults (nullopt when none
// may be stored).
struct CompletedCase {
    const char* name;
    const char* answer;
    bool enrolled;
    QString endpoint;
    QString baseUrl;
    std::optional<std::string> apiBase;
};
// Printed by its name, so that the test's listed name is the same from run to run.
void PrintTo(const CompletedCase& c, std::ostream* os) { *os << c.name; }

class ChildEnrollmentCompleted : public ChildEnrollmentViewTest, public ::testing::WithParamInterface<CompletedCase> {};

TEST_P(ChildEnrollmentCompleted, StoresTheEnrolmentAndStartsTheSequenceASecondLater) {
    const CompletedCase& c = GetParam();
    startAndShowCode();
    answerStatus(c.answer);
    pollOnce();
    EXPECT_FALSE(view->isPolling());
    EXPECT_FALSE(view->showError());
    EXPECT_EQ(state.isEnrolled(), c.enrolled);
    // Only an answer that carries api_base_url stores an API base; in every other row the defaults
    // must hold nothing for that key.
    EXPECT_EQ(defaults.string(client::NetworkService::apiURLKey), c.apiBase);
    if (c.enrolled) {
        EXPECT_EQ(state.deviceID(), "srv-42");
        EXPECT_EQ(state.dohEndpoint(), c.endpoint);
        EXPECT_EQ(state.dohBaseUrl(), c.baseUrl);
        EXPECT_EQ(defaults.string("child_deviceID"), "srv-42");
    } else {
        // Polling ends silently; the code and the QR code stay for Cancel.
        EXPECT_EQ(view->enrollmentCode(), "K7P2QD");
        EXPECT_FALSE(view->qrCodeData().isEmpty());
    }
    // The start sequence follows one second after the enrolment: no check-in at 0.9 s and one at
    // 1.1 s, but only if the answer enrolled.
    loop.advance(platform::Seconds(0.9));
    EXPECT_EQ(network.checkinCount(), 0u);
    loop.advance(platform::Seconds(0.2));
    EXPECT_EQ(network.checkinCount(), c.enrolled ? 1u : 0u);
    EXPECT_EQ(service.checkinTimer() != nullptr, c.enrolled);
    if (c.enrolled) {
        EXPECT_EQ(network.checkins[0].deviceId, "srv-42");
    }
    // No time-out follows a completed answer.
    ASSERT_TRUE(loop.runUntil([&] { return !view->hasRunningWorker(); }));
    loop.runPending();
    EXPECT_FALSE(view->showError());
    // Exactly one status request was sent, because the completed answer ended the polling.
    EXPECT_EQ(network.statusRequestIds().size(), 1u);
}

// The rows show that a doh_endpoint key, even an empty one, is what makes "completed" enrol;
// without it nothing is stored, not even a given api_base_url.
INSTANTIATE_TEST_SUITE_P(
    Table, ChildEnrollmentCompleted,
    ::testing::Values(
        CompletedCase{"WithEndpointAndApiBase",
                      R"({"status":"completed","device_id":"srv-42","doh_endpoint":"https://dns.example/q/srv-42",)"
                      R"("doh_base_url":"https://dns.example","api_base_url":"https://api.example"})",
                      true, "https://dns.example/q/srv-42", "https://dns.example", "https://api.example"},
        CompletedCase{"WithEndpointOnly",
                      R"({"status":"completed","device_id":"srv-42","doh_endpoint":"https://dns.example/q/srv-42"})",
                      true, "https://dns.example/q/srv-42", "", std::nullopt},
        CompletedCase{"WithEmptyEndpoint", R"({"status":"completed","device_id":"srv-42","doh_endpoint":""})", true, "",
                      "", std::nullopt},
        CompletedCase{"WithoutEndpoint",
                      R"({"status":"completed","device_id":"srv-42","api_base_url":"https://api.example"})", false, "",
                      "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The start sequence follows an enrolment by a second. A reset within that second (or a new
// enrolment under another identifier) has stopped the timers, and they stay stopped.
TEST_F(ChildEnrollmentViewTest, TheDelayedStartLeavesAnEnrolmentResetMeanwhileAlone) {
    // The same run twice, once with a reset alone and once with a reset followed by an enrolment
    // as dev-2; the second pass is the test's second start request, so it uses index 1.
    for (const bool enrolsAgain : {false, true}) {
        SCOPED_TRACE(enrolsAgain ? "enrolled again" : "reset");
        startAndShowCode(enrolsAgain ? 1 : 0);
        answerStatus(R"({"status":"completed","device_id":"srv-42","doh_endpoint":"https://dns.example/q/srv-42"})");
        pollOnce();
        ASSERT_TRUE(state.isEnrolledAs("srv-42"));
        // Half a second into the one-second delay, the timers are stopped and the enrolment is
        // reset before the delayed start falls due.
        loop.advance(platform::Seconds(0.5));
        service.stopTimers();
        state.reset();
        if (enrolsAgain) enroll(state, "", "dev-2");
        loop.advance(platform::Seconds(1));
        EXPECT_EQ(service.checkinTimer(), nullptr);
        EXPECT_EQ(service.vpnStatusTimer(), nullptr);
        EXPECT_EQ(network.checkinCount(), 0u);
        // No preferences were saved, so the delayed start configured nothing for the enrolment
        // that had been reset.
        EXPECT_EQ(preferences.saveCount(), 0u);
        // Each pass ends its run and waits for its worker, so the next pass starts with no worker
        // asleep.
        view->cancelEnrollment();
        letPollingWorkersEnd(loop);
    }
}

// Answers reach the screen through its requests only: a status answer for a run no longer under
// way is dropped, a start answer that does not read starts nothing, and a run ended by an answer
// asks the service nothing more.
TEST_F(ChildEnrollmentViewTest, AnswersTakeTheRequestsPath) {
    {
        // A status answer with no run under way is dropped: the run is cancelled while its request
        // is out.
        startAndShowCode();
        // The promise holds the status answer inside the request until after the cancel, so the
        // answer arrives for a run that has already ended.
        std::promise<void> cancelled;
        network.statusAnswer = [released = cancelled.get_future().share()](
                                   const std::string&) -> client::Result<records::EnrollmentStatusResponse> {
            released.wait();
            return recordFrom<records::EnrollmentStatusResponse>(R"({"status":"expired","device_id":"srv-42"})");
        };
        ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
        loop.advance(platform::Seconds(5));
        ASSERT_TRUE(loop.runUntil([&] { return network.statusRequestIds().size() == 1; }));
        view->cancelEnrollment();
        cancelled.set_value();
        ASSERT_TRUE(loop.runUntil([&] { return !view->hasRunningWorker(); }));
        loop.runPending();
        // An applied "expired" answer would raise an alert; since none shows, the answer was
        // dropped.
        EXPECT_FALSE(view->showError());
    }

    view->startEnrollment();
    ASSERT_EQ(network.inits.size(), 2u);
    // A start answer that does not read: the parse error from a string that is not JSON is wrapped
    // as the client error.
    network.inits[1].callback(
        std::unexpected(client::ClientError(records::read<records::InitEnrollmentResponse>("not an answer").error())));
    loop.runPending();
    EXPECT_FALSE(view->isPolling());
    // The alert is cleared before the next start.
    view->setShowError(false);  // the alert's OK
    // This is the test's third start request, hence index 2.
    startAndShowCode(2);
    EXPECT_EQ(view->enrollmentCode(), "K7P2QD");
    EXPECT_EQ(view->deviceId(), "srv-42");
    EXPECT_EQ(nlohmann::json::parse(view->qrCodeData().toStdString())["device_name"], "Zoë’s Tablet");
    EXPECT_TRUE(view->isPolling());
    EXPECT_TRUE(view->hasRunningWorker());

    // "completed" without an endpoint ends the run and keeps the code, without enrolling.
    answerStatus(R"({"status":"completed","device_id":"srv-42"})");
    pollOnce();
    EXPECT_FALSE(view->isPolling());
    EXPECT_EQ(view->enrollmentCode(), "K7P2QD");
    EXPECT_FALSE(view->showError());
    EXPECT_FALSE(state.isEnrolled());
    // The worker of the ended run stops without asking the service again.
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1 || !view->hasRunningWorker(); }));
    // Once five seconds pass, the worker wakes, finds its run ended and stops without another
    // request.
    loop.advance(platform::Seconds(5));
    ASSERT_TRUE(loop.runUntil([&] { return !view->hasRunningWorker(); }));
    // Two requests in all: one from the cancelled run and one from the run that the completed
    // answer ended.
    EXPECT_EQ(network.statusRequestIds(), (std::vector<std::string>{"srv-42", "srv-42"}));
}

TEST_F(ChildEnrollmentViewTest, AnExpiredEnrolmentReturnsToTheStartWithTheAlert) {
    startAndShowCode();
    answerStatus(R"({"status":"pending","device_id":"srv-42"})");
    pollOnce();
    EXPECT_TRUE(view->isPolling());
    answerStatus(R"({"status":"expired","device_id":"srv-42"})");
    pollOnce();
    EXPECT_TRUE(view->showError());
    EXPECT_EQ(view->errorMessage(), "Enrollment expired. Please try again.");
    EXPECT_EQ(view->enrollmentCode(), "");
    EXPECT_EQ(view->qrCodeData(), "");
    // Expiry clears the code and the QR payload but keeps the server identifier, unlike Cancel.
    EXPECT_EQ(view->deviceId(), "srv-42");
    EXPECT_FALSE(view->isPolling());
    EXPECT_FALSE(state.isEnrolled());
}

TEST_F(ChildEnrollmentViewTest, After120UndecidedAttemptsTheEnrolmentTimesOut) {
    startAndShowCode();
    // Failures, and a status that differs from "completed" only in case, decide nothing.
    network.statusAnswer = [](const std::string&) -> client::Result<records::EnrollmentStatusResponse> {
        return std::unexpected(client::ClientError(client::NetworkError::serverError("Unknown error")));
    };
    // 119 undecided attempts: failures at first, then from the 60th a capitalised "Completed", and
    // none of them raises an alert.
    for (int attempt = 1; attempt <= 119; ++attempt) {
        if (attempt == 60)
            answerStatus(R"({"status":"Completed","device_id":"srv-42","doh_endpoint":"https://x.example"})");
        pollOnce();
        ASSERT_FALSE(view->showError()) << attempt;
    }
    // 119 attempts, five seconds apart, come to 595 s of virtual time since the loop's start.
    EXPECT_EQ(loop.now() - platform::TestRunLoop::defaultStart(), std::chrono::seconds(595));
    // The 120th undecided attempt ends the run with the time-out alert.
    pollOnce();
    EXPECT_TRUE(view->showError());
    EXPECT_EQ(view->errorMessage(), "Enrollment timed out. Please try again.");
    EXPECT_EQ(view->enrollmentCode(), "");
    EXPECT_EQ(view->qrCodeData(), "");
    EXPECT_FALSE(view->isPolling());
    EXPECT_FALSE(view->hasRunningWorker());
    EXPECT_EQ(network.statusRequestIds().size(), 120u);
    EXPECT_FALSE(state.isEnrolled());
}

TEST_F(ChildEnrollmentViewTest, CancelStopsThePollingWithoutAnAlertOrAnotherRequest) {
    startAndShowCode();
    answerStatus(R"({"status":"pending","device_id":"srv-42"})");
    pollOnce();
    // The cancel comes while the worker sleeps after its first request.
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    view->cancelEnrollment();
    EXPECT_EQ(view->enrollmentCode(), "");
    EXPECT_EQ(view->qrCodeData(), "");
    // Cancel also clears the server identifier, which expiry keeps.
    EXPECT_EQ(view->deviceId(), "");
    EXPECT_FALSE(view->isPolling());
    loop.advance(platform::Seconds(5));
    ASSERT_TRUE(loop.runUntil([&] { return !view->hasRunningWorker(); }));
    loop.runPending();
    // Only the one request sent before the cancel.
    EXPECT_EQ(network.statusRequestIds(), (std::vector<std::string>{"srv-42"}));
    EXPECT_FALSE(view->showError());
}

// A worker of a cancelled enrolment that wakes after a new one has started must neither send for
// the emptied identifier nor poll beside the new worker, nor end the new enrolment.
TEST_F(ChildEnrollmentViewTest, AWorkerOfACancelledEnrolmentStopsAndTouchesNothing) {
    startAndShowCode();
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 1; }));
    view->cancelEnrollment();
    // A second start, with another code and identifier, while the first worker still sleeps; two
    // workers then sleep side by side.
    startAndShowCode(1, R"({"enrollment_code":"NEW999","device_id":"srv-77","expires_at":"x"})");
    ASSERT_TRUE(loop.runUntil([&] { return loop.sleepingCount() == 2; }));
    // The fake returns this answer to any request, so the expiry alert can only come from the
    // request the new worker sends.
    answerStatus(R"({"status":"expired","device_id":"srv-42"})");
    // The first worker wakes first (it slept earlier); it must not send.
    loop.advance(platform::Seconds(5));
    ASSERT_TRUE(loop.runUntil([&] { return network.statusRequestIds().size() >= 1 && view->showError(); }));
    ASSERT_TRUE(loop.runUntil([&] { return !view->hasRunningWorker(); })) << "a worker went on";
    loop.runPending();
    // Only srv-77 was asked for: the old worker stopped without sending for its emptied
    // identifier.
    EXPECT_EQ(network.statusRequestIds(), (std::vector<std::string>{"srv-77"}));
    EXPECT_EQ(view->errorMessage(), "Enrollment expired. Please try again.");
}

TEST_F(ChildEnrollmentViewTest, AFailedStartShowsTheErrorAndDoesNotPoll) {
    view->startEnrollment();
    // A start that fails with a network error shows that error's message and starts no worker.
    network.inits[0].callback(std::unexpected(client::ClientError(client::NetworkError::noRegionConfigured())));
    loop.runPending();
    EXPECT_FALSE(view->isLoading());
    EXPECT_TRUE(view->showError());
    EXPECT_EQ(view->errorMessage(), "No region configured. Please select a region first.");
    EXPECT_FALSE(view->isPolling());
    EXPECT_FALSE(view->hasRunningWorker());
    // A new press starts afresh with a new provisional identifier.
    view->startEnrollment();
    ASSERT_EQ(network.inits.size(), 2u);
    // Each start makes a new provisional identifier.
    EXPECT_NE(network.inits[0].deviceId, network.inits[1].deviceId);
    // Starting again clears the previous error message.
    EXPECT_TRUE(view->errorMessage().isEmpty());
}

}  // namespace
}  // namespace norvanta::child::test
