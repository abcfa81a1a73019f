// A parent and a child device, end to end through our own client: the parent registers and adds
// a child, the child device starts an enrolment, the parent completes it with the code, the
// device sees "completed", checks in, and a domain the parent blocks shows up blocked in the
// child's activity.

#include <algorithm>

#include "StandInTestSupport.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

class ScenarioTest : public StandInTest {};

TEST_F(ScenarioTest, ParentEnrolsChildDeviceAndSeesBlockedDomainInActivity) {
    // Parent: account and child profile.
    auto account = registerParent("alex@example.com", "Alex");
    const std::string parentToken = currentToken();
    ASSERT_FALSE(parentToken.empty());
    auto child = createChild("Sam");
    ASSERT_FALSE(child.id.empty());

    // Child device: no session, no region, only the default enrolment base.
    client::NetworkService::clearToken();
    defaults.remove(client::NetworkService::regionKey);
    auto started = startEnrollment("Sam's iPad");
    ASSERT_EQ(started.enrollmentCode.size(), 6u);
    auto pending =
        run<records::EnrollmentStatusResponse>([&](auto done) { client->getEnrollmentStatus(started.deviceId, done); });
    ASSERT_TRUE(pending) << describe(pending);
    EXPECT_EQ(pending->status, "pending");
    EXPECT_FALSE(pending->dohEndpoint);

    // Parent's device scans the QR code and completes with its code.
    useToken(parentToken);
    defaults.set(client::NetworkService::regionKey, std::string("australia"));
    auto completed = run<records::CompleteEnrollmentResponse>(
        [&](auto done) { client->completeEnrollment(started.enrollmentCode, "Sam's iPad", child.id, false, done); });
    ASSERT_TRUE(completed) << describe(completed);
    EXPECT_EQ(completed->device.id, started.deviceId);
    EXPECT_EQ(completed->device.childId, child.id);
    EXPECT_EQ(completed->device.parentId, account.parentId);

    // Child device: the status is now completed, with the endpoint and the API base it keeps.
    client::NetworkService::clearToken();
    defaults.remove(client::NetworkService::regionKey);
    auto done =
        run<records::EnrollmentStatusResponse>([&](auto cb) { client->getEnrollmentStatus(started.deviceId, cb); });
    ASSERT_TRUE(done) << describe(done);
    EXPECT_EQ(done->status, "completed");
    ASSERT_TRUE(done->dohEndpoint);
    EXPECT_EQ(*done->dohEndpoint, completed->dohEndpoint);
    ASSERT_TRUE(done->apiBaseUrl);
    EXPECT_EQ(*done->apiBaseUrl, server->origin());
    // From here on the device uses the API base it was given, as a child device stores it.
    defaults.set(client::NetworkService::apiURLKey, *done->apiBaseUrl);

    auto checkedIn = checkin(started.deviceId);
    ASSERT_TRUE(checkedIn) << describe(checkedIn);
    EXPECT_EQ(checkedIn->status, "ok");
    EXPECT_EQ(checkedIn->dohEndpoint, done->dohEndpoint);

    // Parent blocks a domain the device asks for; the device keeps checking in.
    useToken(parentToken);
    auto policy = run<records::ChildPolicy>([&](auto cb) { client->blockChildDomain(child.id, "youtube.com", cb); });
    ASSERT_TRUE(policy) << describe(policy);
    EXPECT_EQ(policy->blockedDomains, std::vector<std::string>{"youtube.com"});
    for (int minute = 0; minute < 3; ++minute) {
        loop.advance(60s);
        ASSERT_TRUE(checkin(started.deviceId));
    }

    // The child's activity, as the child screen asks for it: the device's log over a window.
    auto gathered = run<client::GatheredLogs>([&](auto cb) { client->getLogs({started.deviceId}, 3600, 100, cb); });
    ASSERT_TRUE(gathered) << describe(gathered);
    ASSERT_FALSE(gathered->missing);
    const auto& logs = gathered->entries;
    ASSERT_FALSE(logs.empty());
    auto isYouTube = [](const records::DNSLog& log) { return log.baseDomain() == "youtube.com"; };
    ASSERT_TRUE(std::any_of(logs.begin(), logs.end(), isYouTube))
        << "the built-in traffic should reach youtube.com within three minutes";
    for (const auto& log : logs) {
        EXPECT_EQ(log.deviceId, started.deviceId);
        EXPECT_EQ(log.wasBlocked, isYouTube(log)) << log.domain << " at " << log.timestamp;
    }
    EXPECT_TRUE(std::is_sorted(logs.begin(), logs.end(),
                               [](const auto& a, const auto& b) { return a.timestamp > b.timestamp; }));
}

}  // namespace
}  // namespace norvanta::standin::testing
