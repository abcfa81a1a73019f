// The children operations: the log lines of getChildren and createChild, and decoded answers.

#include "ClientTestSupport.h"

namespace norvanta::client::testing {
namespace {

// Checks the client's children operations. getChildren and createChild write tagged log lines for
// the URL, the status, the body and the outcome, and the policy operations decode a ChildPolicy
// from the answer. The fixture stores a region and a token before every test so that requests
// reach the scripted service with authorisation. Cases that need either one missing remove it in
// their own arrange step.
class ChildrenTest : public ClientTest {
protected:
    // The region gives every call a base URL and the token gives it an Authorization header, so
    // each test starts from a call that can be sent.
    void SetUp() override {
        setRegion("australia");
        setToken("tok");
    }
};

// The answer is built past 500 characters so that the response check proves the log keeps the
// first 500 characters and drops the rest.
TEST_F(ChildrenTest, getChildrenLogsUrlStatusBodyAndCount) {
    // Long enough that only its first 500 characters are logged.
    const std::string answer =
        R"({"children":[)" +
        std::string(
            R"({"id":"c-1","family_id":"f-1","name":"Sam","display_order":0,"is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},)") +
        R"({"id":"c-2","family_id":"f-1","name":"Alex","display_order":1,"is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}],"unassigned_devices":[)" +
        bodies::device + "," + bodies::device + "]}";
    ASSERT_GT(answer.size(), 500u);
    service.on("GET", path("/children"), json(200, answer));
    platform::LogCapture logs;
    Outcome<records::ChildrenResponse> outcome;
    client->getChildren(outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(outcome.result()->children.size(), 2u);
    EXPECT_EQ(outcome.result()->children[1].name, "Alex");
    EXPECT_TRUE(logs.contains("[NetworkService] getChildren - URL: " + service.origin() + "/api/v1/children"));
    EXPECT_TRUE(logs.contains("[NetworkService] getChildren - status: 200"));
    EXPECT_TRUE(logs.contains("[NetworkService] getChildren - response: " + answer.substr(0, 500)));
    // The 501-character prefix must be absent, which pins the cut at exactly 500 rather than
    // anywhere later.
    EXPECT_FALSE(logs.contains(answer.substr(0, 501)));
    EXPECT_TRUE(logs.contains("[NetworkService] getChildren - decoded 2 children"));
}

TEST_F(ChildrenTest, getChildrenLogsFailuresWithTheirOwnLines) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> lines;
    };
    // Every listed line must appear. A 403 still logs its status and body before the mapped error.
    // An id given as a number fails decoding at children[0]. A missing token fails after the URL
    // is logged, while a missing region fails before any URL exists.
    const std::vector<Case> cases = {
        {"403 logs status and body before the decode error",
         [&] { service.on("GET", path("/children"), json(403, R"({"error":"no"})")); },
         {"[NetworkService] getChildren - status: 403", R"([NetworkService] getChildren - response: {"error":"no"})",
          "[NetworkService] getChildren - decode error: forbidden"}},
        {"a body that is not the record",
         [&] { service.on("GET", path("/children"), json(200, R"({"children":[{"id":1}]})")); },
         {"[NetworkService] getChildren - decode error: DecodingError(path: \"children[0]"}},
        {"no token",
         [&] { NetworkService::clearToken(); },
         {"[NetworkService] getChildren - URL: ", "[NetworkService] getChildren - error: Please log in again"}},
        {"no region",
         [&] { defaults.remove(NetworkService::regionKey); },
         {"[NetworkService] getChildren failed: No region configured"}},
    };
    // Region and token are restored on every pass, because earlier cases remove one of them in
    // arrange.
    for (const auto& c : cases) {
        service.clearScript();
        setRegion("australia");
        setToken("tok");
        c.arrange();
        platform::LogCapture logs;
        Outcome<records::ChildrenResponse> outcome;
        client->getChildren(outcome.callback());
        ASSERT_TRUE(outcome.wait()) << c.name;
        EXPECT_FALSE(outcome.result().has_value()) << c.name;
        for (const auto& line : c.lines) EXPECT_TRUE(logs.contains(line)) << c.name << ": " << line;
    }
}

TEST_F(ChildrenTest, createChildSendsTheNameAloneAndLogsTheNewChild) {
    service.on("POST", path("/children"), json(201, bodies::childWithDevices));
    platform::LogCapture logs;
    Outcome<records::ChildProfileWithDevices> outcome;
    // Both optional arguments are nullopt, so the body must be exactly {"name":"Sam"}, with no
    // keys for them.
    client->createChild("Sam", std::nullopt, std::nullopt, outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(outcome.result()->devices.size(), 1u);
    EXPECT_EQ(bodyOf(service.requests().at(0)), nlohmann::json::parse(R"({"name":"Sam"})"));
    EXPECT_TRUE(
        logs.contains("[NetworkService] createChild - URL: " + service.origin() + "/api/v1/children, name: Sam"));
    EXPECT_TRUE(logs.contains("[NetworkService] createChild - status: 201"));
    // The success line carries the name and id decoded from the answer, not the name that was
    // sent.
    EXPECT_TRUE(logs.contains("[NetworkService] createChild - success: Sam (id: c-1)"));
}

TEST_F(ChildrenTest, policyOperationsReturnTheDecodedPolicyAndFailOnAnEmptySuccess) {
    service.on("POST", path("/children/c-1/policy/block"), json(200, bodies::childPolicy));
    // A 204 with no body succeeds at the HTTP level, but updateChildPolicy must return a
    // ChildPolicy, so it fails as a decoding error.
    service.on("PUT", path("/children/c-1/policy"), Answer{204});
    Outcome<records::ChildPolicy> blocked;
    client->blockChildDomain("c-1", "games.example", blocked.callback());
    Outcome<records::ChildPolicy> empty;
    client->updateChildPolicy("c-1", false, "blacklist", empty.callback());
    // Both calls are in flight together, and each Outcome is waited on separately.
    ASSERT_TRUE(blocked.wait() && empty.wait());
    ASSERT_TRUE(blocked.result().has_value());
    EXPECT_EQ(blocked.result()->blockedDomains, std::vector<std::string>{"games.example"});
    EXPECT_EQ(blocked.result()->allowedDomains, std::vector<std::string>{"school.example"});
    ASSERT_FALSE(empty.result().has_value());
    EXPECT_NE(empty.result().error().decodingError(), nullptr);
}

}  // namespace
}  // namespace norvanta::client::testing
