// Enrolment by code, manual enrolment of consoles and TVs, and check-in, through our client.

#include "StandInTestSupport.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

// Wraps each client call in `run`, which drives the virtual loop until the callback fires and
// hands back either the record or the network error, so every test below stays synchronous.
class EnrollmentTest : public StandInTest {
protected:
    Result<records::EnrollmentStatusResponse> status(const std::string& deviceId) {
        return run<records::EnrollmentStatusResponse>([&](auto done) { client->getEnrollmentStatus(deviceId, done); });
    }
    // Always names the device "Tablet"; leaving `childId` empty completes the enrolment without a
    // child, and the device then appears among the unassigned devices.
    Result<records::CompleteEnrollmentResponse> complete(const std::string& code,
                                                         std::optional<std::string> childId = {}) {
        return run<records::CompleteEnrollmentResponse>(
            [&](auto done) { client->completeEnrollment(code, "Tablet", childId, false, done); });
    }
    // The device name is fixed; `ip` and `childId` are optional and are sent as given, so the
    // validation tests can pass malformed or unknown values.
    Result<records::ManualEnrollmentResponse> manual(const std::string& type, std::optional<std::string> ip = {},
                                                     std::optional<std::string> childId = {}) {
        return run<records::ManualEnrollmentResponse>(
            [&](auto done) { client->manualEnrollment("Lounge console", type, ip, childId, done); });
    }
};

TEST_F(EnrollmentTest, CodeIsSixCharactersAndStatusStaysPendingUntilCompleted) {
    registerParent();
    auto started = startEnrollment();
    EXPECT_EQ(started.enrollmentCode.size(), 6u);
    EXPECT_EQ(started.expiresAt, "2026-01-01T00:10:00Z");  // the default ten minutes on the test clock
    auto before = status(started.deviceId);
    ASSERT_TRUE(before) << describe(before);
    EXPECT_EQ(before->status, "pending");
    EXPECT_EQ(before->deviceId, started.deviceId);
    // While pending, no API base URL is reported; after completion the status carries the server's
    // origin and the same DNS-over-HTTPS endpoint the completion reply gave.
    EXPECT_FALSE(before->apiBaseUrl);

    auto completed = complete(started.enrollmentCode);
    ASSERT_TRUE(completed) << describe(completed);
    EXPECT_FALSE(completed->device.childId) << "completed without a child, the device stays unassigned";
    auto after = status(started.deviceId);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, "completed");
    EXPECT_EQ(after->dohEndpoint, completed->dohEndpoint);
    EXPECT_EQ(after->apiBaseUrl, server->origin());

    auto children = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    ASSERT_TRUE(children);
    // Completion sends only a name, so the "ios" type checked here was not set by the completion
    // call.
    ASSERT_EQ(children->unassignedDevices.size(), 1u);
    EXPECT_EQ(children->unassignedDevices[0].id, started.deviceId);
    EXPECT_EQ(children->unassignedDevices[0].deviceType, "ios");
}

TEST_F(EnrollmentTest, CodeRunsOutAfterItsLifetime) {
    registerParent();
    auto started = startEnrollment();
    // Advancing by exactly the lifetime is enough to expire the enrolment; the next test shows it
    // is still valid one second earlier.
    loop.advance(options.enrollmentLifetime);
    auto expired = status(started.deviceId);
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->status, "expired");
    EXPECT_EQ(networkError(complete(started.enrollmentCode)),
              NetworkError::serverError("This enrollment code has expired"));
}

// Each address may keep only a few enrolments waiting; one that ran out waits no longer, so its
// place is free the moment it expires, while its device still hears "expired" for it.
TEST_F(EnrollmentTest, AnExpiredEnrolmentFreesItsPlaceAtOnce) {
    // Set before `start()` so that the started service uses a per-address limit of three.
    options.limits.pendingEnrollmentsPerSource = 3;
    start();
    // Every start uses the same device id, yet three are accepted, so the limit counts waiting
    // enrolments and not distinct devices.
    auto begin = [&] {
        return run<records::InitEnrollmentResponse>(
            [&](auto done) { client->initEnrollment("6F1C9A3E-0000-4000-8000-000000000001", "Sam's iPad", done); });
    };
    const auto full = NetworkError::serverError("Too many enrollments are waiting; try again later");
    std::vector<std::string> first;
    for (int i = 0; i < 3; ++i) {
        auto started = begin();
        ASSERT_TRUE(started) << describe(started);
        first.push_back(started->deviceId);
    }
    EXPECT_EQ(networkError(begin()), full);

    loop.advance(options.enrollmentLifetime - 1s);
    EXPECT_EQ(networkError(begin()), full) << "the codes are still valid a second before they run out";

    // At exactly the lifetime all three expire together, and their places are free at once while
    // each still answers "expired".
    loop.advance(1s);
    for (const auto& deviceId : first) {
        auto expired = status(deviceId);
        ASSERT_TRUE(expired) << describe(expired);
        EXPECT_EQ(expired->status, "expired");
    }
    for (int i = 0; i < 3; ++i) {
        auto started = begin();
        EXPECT_TRUE(started) << "enrolment " << i + 1 << " after the first ran out: " << describe(started);
    }
    EXPECT_EQ(networkError(begin()), full) << "the new enrolments count as the old ones did";
}

// Enrolments are bounded from all addresses together too, since anyone can start one and
// addresses are many: beyond the bound a new one is refused with the time until the oldest runs
// out; a completed one makes room at once, and once codes have run out the oldest of them is
// forgotten to make room while the newer ones still tell their device "expired".
TEST_F(EnrollmentTest, UnfinishedEnrolmentsAreBoundedFromAllAddressesTogether) {
    // Two addresses at their own limit of two fill the overall bound of four, so a third address
    // is refused by the overall bound alone.
    options.limits.pendingEnrollmentsPerSource = 2;
    options.limits.unfinishedEnrollments = 4;
    start();
    registerParent();
    const std::string token = currentToken();
    // Goes to the service directly, with no token, so each call's source address can be chosen.
    auto begin = [&](const std::string& source) {
        return server->service().handle(
            {"POST", "/api/v1/enrollment/init", "",
             R"({"device_id":"6F1C9A3E-0000-4000-8000-000000000001","device_name":"Sam's iPad","device_type":"ios"})",
             source});
    };
    // A reply that is not an init response yields an empty record, so later status checks use an
    // empty id rather than crashing.
    auto deviceOf = [](const ServiceReply& reply) {
        auto started = records::read<records::InitEnrollmentResponse>(reply.body);
        return started ? *started : records::InitEnrollmentResponse{};
    };
    // Polls from an address that started nothing; a non-200 reply is returned as its status number
    // in text, so a forgotten enrolment reads "404".
    auto statusOf = [&](const std::string& deviceId) {
        auto reply = server->service().handle({"GET", "/api/v1/enrollment/status/" + deviceId, "", "", "10.0.0.9"});
        auto status = records::read<records::EnrollmentStatusResponse>(reply.body);
        return reply.status == 200 && status ? status->status : std::to_string(reply.status);
    };
    // Started a second apart, so that they run out one by one.
    std::vector<records::InitEnrollmentResponse> first;
    // Starts happen at 0, 1, 2 and 3 s, and the clock ends at 4 s.
    for (const char* source : {"10.0.0.1", "10.0.0.1", "10.0.0.2", "10.0.0.2"}) {
        auto reply = begin(source);
        ASSERT_EQ(reply.status, 200) << source << ": " << reply.body;
        first.push_back(deviceOf(reply));
        loop.advance(1s);
    }
    // With the oldest started at 0 s, the wait is the lifetime minus 64 s; for example, a 600 s
    // lifetime gives 536 s.
    loop.advance(1min);  // 64 s after the first began
    auto full = begin("10.0.0.3");
    EXPECT_EQ(full.status, 429) << full.body;
    EXPECT_EQ(full.retryAfter, options.enrollmentLifetime - 64s) << "until the oldest runs out";
    auto message = records::read<records::ErrorResponse>(full.body);
    ASSERT_TRUE(message) << full.body;
    EXPECT_EQ(message->error, "Too many enrollments are waiting; try again later");

    // A completed enrolment no longer waits.
    auto completed = server->service().handle({"POST", "/api/v1/enrollment/complete", "Bearer " + token,
                                               R"({"enrollment_code":")" + first[0].enrollmentCode +
                                                   R"(","device_name":"Tablet"})",
                                               "127.0.0.1"});
    // The completed enrolment leaves the bound, so the fifth start fits and the next from a new
    // address is refused again.
    ASSERT_EQ(completed.status, 200) << completed.body;
    auto fifth = begin("10.0.0.3");
    ASSERT_EQ(fifth.status, 200) << fifth.body;
    EXPECT_EQ(begin("10.0.0.4").status, 429);

    // Once the second and third have run out (the fourth has a second left), each new one makes
    // room by forgetting the oldest that ran out; then the fourth's second is the wait.
    loop.advance(options.enrollmentLifetime - 62s);
    // The clock is now at lifetime + 2 s: the enrolments begun at 1 s and 2 s have run out, and
    // the one begun at 3 s has a second left. Each of these two starts forgets one run-out
    // enrolment, oldest first.
    for (const char* source : {"10.0.0.4", "10.0.0.4"}) {
        auto reply = begin(source);
        EXPECT_EQ(reply.status, 200) << source << ": " << reply.body;
    }
    // Nothing run out is left to forget, so the wait is until the enrolment begun at 3 s runs out,
    // at lifetime + 3 s, which is one second away.
    auto waiting = begin("10.0.0.5");
    EXPECT_EQ(waiting.status, 429) << waiting.body;
    EXPECT_EQ(waiting.retryAfter, 1s);
    loop.advance(1s);
    // The completed enrolment is still known; the two forgotten ones give 404; the one begun at 3
    // s has just expired; and the fifth, begun at 64 s, is still pending.
    EXPECT_EQ(statusOf(first[0].deviceId), "completed");
    EXPECT_EQ(statusOf(first[1].deviceId), "404") << "the oldest run-out enrolment was not forgotten";
    EXPECT_EQ(statusOf(first[2].deviceId), "404");
    EXPECT_EQ(statusOf(first[3].deviceId), "expired");
    EXPECT_EQ(statusOf(deviceOf(fifth).deviceId), "pending");
}

TEST_F(EnrollmentTest, CompletionFailuresCarryTheServicesMessage) {
    registerParent();
    auto started = startEnrollment();
    ASSERT_TRUE(complete(started.enrollmentCode));

    EXPECT_EQ(networkError(complete(started.enrollmentCode)),
              NetworkError::serverError("This enrollment has already been completed"));
    EXPECT_EQ(networkError(complete("NOPE42")), NetworkError::serverError("Invalid enrollment code"));
    auto other = startEnrollment();
    // An unknown child gives the client's not-found error rather than a message from the service.
    EXPECT_EQ(networkError(complete(other.enrollmentCode, std::string("no-such-child"))), NetworkError::notFound());
    auto unknown = status("no-such-device");
    EXPECT_EQ(networkError(unknown), NetworkError::serverError("Enrollment not found"));
}

// No parent is registered; the forged token is refused before the code is used, so the enrolment
// stays pending and can still be completed.
TEST_F(EnrollmentTest, CompletionNeedsASession) {
    auto started = startEnrollment();
    useToken("forged");
    EXPECT_EQ(networkError(complete(started.enrollmentCode)), NetworkError::unauthorized());
    auto still = status(started.deviceId);
    ASSERT_TRUE(still);
    EXPECT_EQ(still->status, "pending");
}

TEST_F(EnrollmentTest, CheckinReportsTheEndpointAndMakesTheDeviceOnline) {
    registerParent();
    std::string deviceId = enrollDevice(std::nullopt);
    // Reads the first unassigned device, or a default record if there is none, so the checks below
    // fail instead of reading out of range.
    auto device = [&] {
        auto children = run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
        EXPECT_TRUE(children);
        return children && !children->unassignedDevices.empty() ? children->unassignedDevices[0] : records::Device{};
    };
    EXPECT_EQ(device().isOnline, false);
    EXPECT_FALSE(device().lastSeenAt);

    auto answer = checkin(deviceId);
    ASSERT_TRUE(answer) << describe(answer);
    EXPECT_EQ(answer->status, "ok");
    // Nothing has advanced the clock yet, so the server time is the test clock's start.
    EXPECT_EQ(answer->serverTime, "2026-01-01T00:00:00Z");
    ASSERT_TRUE(answer->dohEndpoint);
    EXPECT_TRUE(answer->dohEndpoint->starts_with(server->origin() + "/dns-query/"));
    EXPECT_EQ(device().isOnline, true);
    EXPECT_EQ(device().lastSeenAt, "2026-01-01T00:00:00Z");

    // One second past the online window, the device counts as offline again, although its
    // last-seen time was set.
    loop.advance(options.onlineWindow + 1s);
    EXPECT_EQ(device().isOnline, false);
    EXPECT_EQ(networkError(checkin("no-such-device")), NetworkError::serverError("Device not found"));
}

TEST_F(EnrollmentTest, ManualEnrolmentGivesInstructionsForEachKindOfDevice) {
    registerParent();
    auto child = createChild("Sam");
    struct Case {
        const char* type;
        const char* platform;
    };
    // Each lower-case type maps to its own platform name and is stored on the device exactly as
    // sent.
    for (Case c : {Case{"playstation", "PlayStation"}, Case{"xbox", "Xbox"}, Case{"nintendo", "Nintendo Switch"},
                   Case{"smarttv", "Smart TV"}, Case{"other", "Other Device"}}) {
        auto result = manual(c.type, std::string("192.168.1.50"), child.id);
        ASSERT_TRUE(result) << c.type << ": " << describe(result);
        EXPECT_EQ(result->setupInstructions.platform, c.platform);
        EXPECT_EQ(result->setupInstructions.dnsServerIP, options.dnsServerIP);
        EXPECT_EQ(result->dnsServer, options.dnsServerIP);
        EXPECT_FALSE(result->setupInstructions.steps.empty());
        EXPECT_EQ(result->device.deviceType, c.type);
        EXPECT_EQ(result->device.childId, child.id);
    }
    auto sam = run<records::ChildProfileWithDevices>([&](auto done) { client->getChild(child.id, done); });
    ASSERT_TRUE(sam);
    // All five manual enrolments went to the same child, so its profile lists five devices.
    EXPECT_EQ(sam->devices.size(), 5u);
}

TEST_F(EnrollmentTest, ManualEnrolmentRefusesBadInput) {
    registerParent();
    // The type must match exactly: "PlayStation" is refused, while "playstation" is accepted
    // above.
    EXPECT_EQ(networkError(manual("PlayStation")), NetworkError::serverError("Unknown device type"));
    EXPECT_EQ(networkError(manual("xbox", std::string("192.168.1.500"))),
              NetworkError::serverError("Invalid IP address"));
    // A leading space is refused just as an out-of-range octet is; an IPv6 address is accepted,
    // and so is no address at all.
    EXPECT_EQ(networkError(manual("xbox", std::string(" 192.168.1.5"))),
              NetworkError::serverError("Invalid IP address"));
    EXPECT_EQ(networkError(manual("xbox", std::nullopt, std::string("no-such-child"))), NetworkError::notFound());
    EXPECT_TRUE(manual("xbox", std::string("fe80::1")));
    EXPECT_TRUE(manual("xbox"));
}

}  // namespace
}  // namespace norvanta::standin::testing
