// Enrolment by code, manual enrolment of consoles and TVs, and check-in, through our client.

#include "StandInTestSupport.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

class EnrollmentTest : public StandInTest {
protected:
    Result<records::EnrollmentStatusResponse> status(const std::string& deviceId) {
        return run<records::EnrollmentStatusResponse>([&](auto done) { client->getEnrollmentStatus(deviceId, done); });
    }
    Result<records::CompleteEnrollmentResponse> complete(const std::string& code,
                                                         std::optional<std::string> childId = {}) {
        return run<records::CompleteEnrollmentResponse>(
            [&](auto done) { client->completeEnrollment(code, "Tablet", childId, false, done); });
    }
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
    ASSERT_EQ(children->unassignedDevices.size(), 1u);
    EXPECT_EQ(children->unassignedDevices[0].id, started.deviceId);
    EXPECT_EQ(children->unassignedDevices[0].deviceType, "ios");
}

TEST_F(EnrollmentTest, CodeRunsOutAfterItsLifetime) {
    registerParent();
    auto started = startEnrollment();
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
    options.limits.pendingEnrollmentsPerSource = 3;
    start();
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

TEST_F(EnrollmentTest, CompletionFailuresCarryTheServicesMessage) {
    registerParent();
    auto started = startEnrollment();
    ASSERT_TRUE(complete(started.enrollmentCode));

    EXPECT_EQ(networkError(complete(started.enrollmentCode)),
              NetworkError::serverError("This enrollment has already been completed"));
    EXPECT_EQ(networkError(complete("NOPE42")), NetworkError::serverError("Invalid enrollment code"));
    auto other = startEnrollment();
    EXPECT_EQ(networkError(complete(other.enrollmentCode, std::string("no-such-child"))), NetworkError::notFound());
    auto unknown = status("no-such-device");
    EXPECT_EQ(networkError(unknown), NetworkError::serverError("Enrollment not found"));
}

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
    EXPECT_EQ(answer->serverTime, "2026-01-01T00:00:00Z");
    ASSERT_TRUE(answer->dohEndpoint);
    EXPECT_TRUE(answer->dohEndpoint->starts_with(server->origin() + "/dns-query/"));
    EXPECT_EQ(device().isOnline, true);
    EXPECT_EQ(device().lastSeenAt, "2026-01-01T00:00:00Z");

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
    EXPECT_EQ(sam->devices.size(), 5u);
}

TEST_F(EnrollmentTest, ManualEnrolmentRefusesBadInput) {
    registerParent();
    EXPECT_EQ(networkError(manual("PlayStation")), NetworkError::serverError("Unknown device type"));
    EXPECT_EQ(networkError(manual("xbox", std::string("192.168.1.500"))),
              NetworkError::serverError("Invalid IP address"));
    EXPECT_EQ(networkError(manual("xbox", std::string(" 192.168.1.5"))),
              NetworkError::serverError("Invalid IP address"));
    EXPECT_EQ(networkError(manual("xbox", std::nullopt, std::string("no-such-child"))), NetworkError::notFound());
    EXPECT_TRUE(manual("xbox", std::string("fe80::1")));
    EXPECT_TRUE(manual("xbox"));
}

}  // namespace
}  // namespace norvanta::standin::testing
