// Enrolment and check-in: the enrolment base, the 200-only rule, completeEnrollment's own refresh
// and its log lines, and check-in's log lines.

#include "ClientTestSupport.h"

namespace norvanta::client::testing {
namespace {

constexpr const char* initAnswer =
    R"({"enrollment_code":"ENR-42","device_id":"srv-dev-1","expires_at":"2026-01-01T00:10:00Z"})";
constexpr const char* statusAnswer =
    R"({"status":"completed","device_id":"srv-dev-1","doh_endpoint":"https://doh.example/q/abc","api_base_url":"https://api.example"})";
constexpr const char* checkinAnswer =
    R"({"status":"ok","doh_endpoint":"https://doh.example/q/abc","doh_base_url":"https://doh.example","server_time":"2026-01-01T00:00:00Z"})";

class EnrollmentTest : public ClientTest {};

TEST_F(EnrollmentTest, aDeviceWithNoBaseEnrolsAtTheDefaultEnrolmentBaseWithoutAToken) {
    setToken("parent-token");  // even with a token stored, none is sent
    service.on("POST", path("/enrollment/init"), json(200, initAnswer));
    service.on("GET", path("/enrollment/status/srv-dev-1"), json(200, statusAnswer));

    Outcome<records::InitEnrollmentResponse> started;
    client->initEnrollment("6F9619FF-8B86-D011-B42D-00C04FC964FF", "Sam's iPad", started.callback());
    ASSERT_TRUE(started.wait());
    ASSERT_TRUE(started.result().has_value()) << started.result().error().textualForm();
    EXPECT_EQ(started.result()->enrollmentCode, "ENR-42");

    Outcome<records::EnrollmentStatusResponse> status;
    client->getEnrollmentStatus(started.result()->deviceId, status.callback());
    ASSERT_TRUE(status.wait());
    ASSERT_TRUE(status.result().has_value());
    EXPECT_EQ(status.result()->apiBaseUrl, "https://api.example");

    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(
        bodyOf(requests[0]),
        nlohmann::json::parse(
            R"({"device_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","device_name":"Sam's iPad","device_type":"ios"})"));
    EXPECT_EQ(requests[1].method, "GET");
    EXPECT_EQ(requests[1].target, path("/enrollment/status/srv-dev-1"));
    for (const auto& request : requests) EXPECT_EQ(request.header("Authorization"), std::nullopt);
}

TEST_F(EnrollmentTest, onlyStatus200SucceedsForInitStatusAndCheckin) {
    setRegion("australia");
    setToken("tok");
    struct Case {
        const char* name;
        Answer answer;
        NetworkError expected;
    };
    const std::vector<Case> cases = {
        {"201 with a record", json(201, initAnswer), NetworkError::serverError("Unknown error")},
        {"204", Answer{204}, NetworkError::serverError("Unknown error")},
        {"401 with an error body", json(401, R"({"error":"Expired code"})"), NetworkError::serverError("Expired code")},
        {"404", Answer{404}, NetworkError::serverError("Unknown error")},
        {"500 with an error body", json(500, R"({"error":"Down"})"), NetworkError::serverError("Down")},
    };
    for (const auto& c : cases) {
        service.clearScript();
        service.clearRequests();
        service.on("POST", path("/enrollment/init"), c.answer);
        service.on("GET", path("/enrollment/status/dev-1"), c.answer);
        service.on("POST", path("/device/checkin"), c.answer);
        Outcome<records::InitEnrollmentResponse> init;
        client->initEnrollment("dev-1", "iPad", init.callback());
        Outcome<records::EnrollmentStatusResponse> status;
        client->getEnrollmentStatus("dev-1", status.callback());
        Outcome<records::CheckinResponse> checkin;
        client->checkin("dev-1", "ios", checkin.callback());
        ASSERT_TRUE(init.wait() && status.wait() && checkin.wait()) << c.name;
        EXPECT_EQ(networkErrorOf(init.result()), c.expected) << c.name;
        EXPECT_EQ(networkErrorOf(status.result()), c.expected) << c.name;
        EXPECT_EQ(networkErrorOf(checkin.result()), c.expected) << c.name;
        EXPECT_EQ(service.requestCount(), 3u) << c.name << ": no refresh";
    }
}

TEST_F(EnrollmentTest, checkinSendsTheDeviceWithoutATokenAndLogsItsLines) {
    setRegion("australia");
    setToken("tok");
    service.on("POST", path("/device/checkin"), json(200, checkinAnswer));
    platform::LogCapture logs;
    Outcome<records::CheckinResponse> outcome;
    client->checkin("6F9619FF-8B86-D011-B42D-00C04FC964FF", "ios", outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(outcome.result()->status, "ok");
    const auto sent = service.requests().at(0);
    EXPECT_EQ(sent.header("Authorization"), std::nullopt);
    EXPECT_EQ(bodyOf(sent),
              nlohmann::json::parse(R"({"device_id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","device_type":"ios"})"));
    EXPECT_TRUE(logs.contains("[NetworkService] checkin - URL: " + service.origin() +
                              "/api/v1/device/checkin, deviceId: 6F9619FF..."));
    EXPECT_TRUE(logs.contains("[NetworkService] checkin - status: 200"));
    EXPECT_TRUE(logs.contains(std::string("[NetworkService] checkin - response: ") + checkinAnswer));
    EXPECT_TRUE(logs.contains("[NetworkService] checkin - success, doh_endpoint: https://doh.example/q/abc"));
}

TEST_F(EnrollmentTest, checkinLogsShortIdsWholeLongBodiesCutAndUnknownErrors) {
    setRegion("australia");
    const std::string longBody = R"({"status":"ok","pad":")" + std::string(400, 'x') + "\"}";
    service.on("POST", path("/device/checkin"), json(200, longBody));
    service.on("POST", path("/device/checkin"), json(200, R"({"status":"ok"})"));
    service.on("POST", path("/device/checkin"), Answer{204});
    platform::LogCapture logs;
    Outcome<records::CheckinResponse> first;
    client->checkin("ab12c", "ios", first.callback());
    ASSERT_TRUE(first.wait());
    EXPECT_TRUE(logs.contains("deviceId: ab12c..."));
    EXPECT_TRUE(logs.contains("[NetworkService] checkin - response: " + longBody.substr(0, 300)));
    EXPECT_FALSE(logs.contains(longBody.substr(0, 301)));

    Outcome<records::CheckinResponse> second;
    client->checkin("ab12c", "ios", second.callback());
    ASSERT_TRUE(second.wait());
    EXPECT_TRUE(logs.contains("[NetworkService] checkin - success, doh_endpoint: nil"));

    Outcome<records::CheckinResponse> third;
    client->checkin("ab12c", "ios", third.callback());
    ASSERT_TRUE(third.wait());
    EXPECT_TRUE(logs.contains("[NetworkService] checkin - server error: Unknown"));
    EXPECT_EQ(networkErrorOf(third.result()), NetworkError::serverError("Unknown error"));
}

TEST_F(EnrollmentTest, checkinWithoutBaseFailsAtOnce) {
    platform::LogCapture logs;
    Outcome<records::CheckinResponse> outcome;
    client->checkin("dev-1", "ios", outcome.callback());
    ASSERT_TRUE(outcome.arrived());
    EXPECT_EQ(networkErrorOf(outcome.result()), NetworkError::noRegionConfigured());
    EXPECT_TRUE(logs.contains("[NetworkService] checkin failed: No region configured"));
    expectNothingSentBefore();
}

TEST_F(EnrollmentTest, completeEnrollmentRefreshesOnceAndRerunsTheWholeOperation) {
    setRegion("australia");
    setToken("old-token");
    service.on("POST", path("/enrollment/complete"), json(401, R"({"error":"expired"})"));
    service.on("POST", path("/enrollment/complete"), json(200, bodies::completeEnrollment));
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("new-token")));
    platform::LogCapture logs;
    Outcome<records::CompleteEnrollmentResponse> outcome;
    client->completeEnrollment("ENR-42", "Sam's iPad", "c-1", false, outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(outcome.calls(), 1);
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer new-token");
    EXPECT_EQ(bodyOf(requests[2]),
              nlohmann::json::parse(R"({"enrollment_code":"ENR-42","device_name":"Sam's iPad","child_id":"c-1"})"));
    const auto base = service.origin() + "/api/v1";
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - baseURL: " + base + ", isRetry: false"));
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - baseURL: " + base + ", isRetry: true"));
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - token exists: true"));
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - status: 401"));
    EXPECT_TRUE(logs.contains(R"([NetworkService] completeEnrollment - response: {"error":"expired"})"));
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - Got 401, attempting token refresh..."));
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - Token refreshed, retrying request..."));
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - success"));
}

TEST_F(EnrollmentTest, completeEnrollmentFailuresEndAsTheirLinesSay) {
    setRegion("australia");
    setToken("old-token");
    service.on("POST", path("/enrollment/complete"), json(401, "{}"));
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("new-token")));
    platform::LogCapture logs;
    Outcome<records::CompleteEnrollmentResponse> twice401;
    client->completeEnrollment("ENR-42", "iPad", std::nullopt, false, twice401.callback());
    ASSERT_TRUE(twice401.wait());
    EXPECT_EQ(networkErrorOf(twice401.result()), NetworkError::unauthorized());
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - error: Please log in again"));
    EXPECT_EQ(service.requestCount(), 3u);

    // The refresh fails for want of a region: still unauthorized.
    service.clearScript();
    service.on("POST", path("/enrollment/complete"), [&](const RecordedRequest&) {
        defaults.remove(NetworkService::regionKey);
        return json(401, "{}");
    });
    Outcome<records::CompleteEnrollmentResponse> refreshFailed;
    client->completeEnrollment("ENR-42", "iPad", std::nullopt, false, refreshFailed.callback());
    ASSERT_TRUE(refreshFailed.wait());
    EXPECT_EQ(networkErrorOf(refreshFailed.result()), NetworkError::unauthorized());
    EXPECT_TRUE(
        logs.contains("[NetworkService] completeEnrollment - Token refresh failed: No region configured. "
                      "Please select a region first."));

    setRegion("australia");
    NetworkService::clearToken();
    Outcome<records::CompleteEnrollmentResponse> noToken;
    client->completeEnrollment("ENR-42", "iPad", std::nullopt, false, noToken.callback());
    ASSERT_TRUE(noToken.arrived());
    EXPECT_EQ(networkErrorOf(noToken.result()), NetworkError::unauthorized());
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - token exists: false"));
    EXPECT_TRUE(logs.contains("[NetworkService] completeEnrollment - auth header error: Please log in again"));
}

TEST_F(EnrollmentTest, manualEnrollmentLogsTheBodyOfAFailedAnswerOnly) {
    setRegion("australia");
    setToken("tok");
    service.on("POST", path("/enrollment/manual"), json(400, R"({"error":"Invalid IP"})"));
    service.on("POST", path("/enrollment/manual"), json(200, bodies::manualEnrollment));
    platform::LogCapture logs;
    Outcome<records::ManualEnrollmentResponse> failed;
    client->manualEnrollment("TV", "smarttv", "10.0.0.300", std::nullopt, failed.callback());
    ASSERT_TRUE(failed.wait());
    EXPECT_EQ(networkErrorOf(failed.result()), NetworkError::serverError("Invalid IP"));
    EXPECT_TRUE(logs.contains(R"([NetworkService] Manual enrollment response: {"error":"Invalid IP"})"));
    EXPECT_EQ(bodyOf(service.requests().at(0)),
              nlohmann::json::parse(R"({"device_name":"TV","device_type":"smarttv","device_ip":"10.0.0.300"})"));

    platform::LogCapture successLogs;
    Outcome<records::ManualEnrollmentResponse> succeeded;
    client->manualEnrollment("TV", "smarttv", std::nullopt, std::nullopt, succeeded.callback());
    ASSERT_TRUE(succeeded.wait());
    ASSERT_TRUE(succeeded.result().has_value());
    EXPECT_EQ(succeeded.result()->setupInstructions.steps.size(), 2u);
    EXPECT_FALSE(successLogs.contains("Manual enrollment response"));
}

}  // namespace
}  // namespace norvanta::client::testing
