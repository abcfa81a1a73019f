// Joining a family and checking an invitation: sent without a token, mapped by their own rules.

#include "ClientTestSupport.h"

namespace norvanta::client::testing {
namespace {

constexpr const char* joinAnswer =
    R"({"message":"Welcome","token":"joined-secret","parent_id":"p-2","family_id":"f-1","family_name":"The Smiths","role":"parent"})";

class FamilyTest : public ClientTest {
protected:
    void SetUp() override {
        setRegion("australia");
        setToken("stored-token");
    }
};

TEST_F(FamilyTest, validateInviteReadsTheVerdictWhateverTheStatusAndSendsNoToken) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<bool> valid;  // absent: a decoding error
    };
    const std::vector<Case> cases = {
        {"200 valid", json(200, R"({"valid":true,"family_name":"The Smiths","invited_by_name":"Pat"})"), true},
        {"404 not valid", json(404, R"({"valid":false,"error":"Invitation not found"})"), false},
        {"401 not valid", json(401, R"({"valid":false,"error":"Expired"})"), false},
        {"an HTML error page", Answer{502, {{"Content-Type", "text/html"}}, "<html>Bad gateway</html>"}, std::nullopt},
    };
    for (const auto& c : cases) {
        service.clearScript();
        service.clearRequests();
        service.on("GET", path("/family/invite/ABC123"), c.answer);
        Outcome<records::ValidateInviteResponse> outcome;
        client->validateInvite("ABC123", outcome.callback());
        ASSERT_TRUE(outcome.wait()) << c.name;
        if (c.valid) {
            ASSERT_TRUE(outcome.result().has_value()) << c.name;
            EXPECT_EQ(outcome.result()->valid, *c.valid) << c.name;
        } else {
            ASSERT_FALSE(outcome.result().has_value()) << c.name;
            EXPECT_NE(outcome.result().error().decodingError(), nullptr) << c.name;
        }
        EXPECT_EQ(service.requests().at(0).header("Authorization"), std::nullopt) << c.name;
        EXPECT_EQ(service.requestCount(), 1u) << c.name << ": no refresh";
    }
}

TEST_F(FamilyTest, joinFamilyMapsStatusesByItsOwnRules) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<NetworkError> expected;  // absent: success
        bool decodingError = false;
    };
    const std::vector<Case> cases = {
        {"201 with the answer", json(201, joinAnswer), std::nullopt},
        {"409 whatever the body", json(409, R"({"error":"Conflict of some other kind"})"),
         NetworkError::serverError("Email already registered")},
        {"400 with an error body", json(400, R"({"error":"Invitation expired"})"),
         NetworkError::serverError("Invitation expired")},
        {"401 is not refreshed", json(401, R"({"error":"Bad code"})"), NetworkError::serverError("Bad code")},
        {"502 with a page", Answer{502, {}, "<html>Bad gateway</html>"},
         NetworkError::serverError("Failed to join family")},
        {"204 with an empty body", Answer{204}, std::nullopt, true},
    };
    for (const auto& c : cases) {
        service.clearScript();
        service.clearRequests();
        service.on("POST", path("/family/join"), c.answer);
        platform::LogCapture logs;
        Outcome<records::JoinFamilyResponse> outcome;
        client->joinFamily("ABC123", "new@example.com", "pw", "Jo", outcome.callback());
        ASSERT_TRUE(outcome.wait()) << c.name;
        if (c.expected) {
            EXPECT_EQ(networkErrorOf(outcome.result()), c.expected) << c.name;
        } else if (c.decodingError) {
            ASSERT_FALSE(outcome.result().has_value()) << c.name;
            EXPECT_NE(outcome.result().error().decodingError(), nullptr) << c.name;
        } else {
            ASSERT_TRUE(outcome.result().has_value()) << c.name;
            EXPECT_EQ(outcome.result()->token, "joined-secret");
        }
        const auto sent = service.requests().at(0);
        EXPECT_EQ(sent.header("Authorization"), std::nullopt) << c.name;
        EXPECT_EQ(bodyOf(sent),
                  nlohmann::json::parse(
                      R"({"invite_code":"ABC123","email":"new@example.com","password":"pw","display_name":"Jo"})"));
        EXPECT_EQ(service.requestCount(), 1u) << c.name;
        for (const auto& line : logs.lines()) EXPECT_EQ(line.find("joined-secret"), std::string::npos) << line;
        // Joining signs the parent in through the session, not here.
        EXPECT_EQ(NetworkService::loadToken(), "stored-token") << c.name;
    }
}

TEST_F(FamilyTest, withoutRegionValidateAndJoinFailAtOnce) {
    defaults.remove(NetworkService::regionKey);
    Outcome<records::ValidateInviteResponse> validated;
    client->validateInvite("ABC123", validated.callback());
    Outcome<records::JoinFamilyResponse> joined;
    client->joinFamily("ABC123", "a@b.c", "pw", "Jo", joined.callback());
    ASSERT_TRUE(validated.arrived());
    ASSERT_TRUE(joined.arrived());
    EXPECT_EQ(networkErrorOf(validated.result()), NetworkError::noRegionConfigured());
    EXPECT_EQ(networkErrorOf(joined.result()), NetworkError::noRegionConfigured());
    expectNothingSentBefore();
}

TEST_F(FamilyTest, homeNetworkAndFamilyAnswersAreDecoded) {
    service.on("GET", path("/home-network"), json(200, R"({"current_ip":"198.51.100.4","ip_matches":false})"));
    service.on("POST", path("/family/invite"), json(200, bodies::invitation));
    Outcome<records::HomeNetworkResponse> home;
    client->getHomeNetwork(home.callback());
    Outcome<records::CreateInvitationResponse> invitation;
    client->createInvitation("Grandma", invitation.callback());
    ASSERT_TRUE(home.wait() && invitation.wait());
    ASSERT_TRUE(home.result().has_value());
    EXPECT_EQ(home.result()->homeNetwork, std::nullopt);
    EXPECT_FALSE(home.result()->ipMatches);
    ASSERT_TRUE(invitation.result().has_value());
    EXPECT_EQ(invitation.result()->inviteCode, "ABC123");
    for (const auto& request : service.requests()) {
        if (request.target == path("/family/invite")) {
            EXPECT_EQ(bodyOf(request), nlohmann::json::parse(R"({"invitee_name":"Grandma"})"));
        }
    }
}

}  // namespace
}  // namespace norvanta::client::testing
