// Register and sign-in: sent without a token, never refreshed, the token stored before the
// callback; deleteAccount's own body.

#include "ClientTestSupport.h"

namespace norvanta::client::testing {
namespace {

// Checks the client's account operations against a scripted HTTPS service. login and
// registerAccount post their credentials with no Authorization header, save the returned token
// before the caller's callback runs, and never try a token refresh on a 401. Failures found before
// sending, such as a missing region or an unusable base address, reach the callback before the
// call returns and leave the service untouched. Each test scripts answers with service.on,
// captures log lines with LogCapture and collects the single callback in an Outcome. It then
// inspects the recorded requests, the stored token and the log text.
class AccountTest : public ClientTest {};

TEST_F(AccountTest, loginSendsTheCredentialsWithoutATokenAndStoresTheNewOneBeforeCallingBack) {
    setRegion("australia");
    // An older token is stored so the test can show that login neither sends it nor keeps it once
    // the answer brings a new one.
    setToken("earlier-token");
    service.on("POST", path("/auth/login"), json(200, bodies::auth("login-secret", "pat@example.com")));
    platform::LogCapture logs;
    std::optional<std::string> storedWhenCalledBack;
    Outcome<records::AuthResponse> outcome;
    // The callback reads the token store itself, so the check on storedWhenCalledBack proves the
    // new token was saved before the callback ran, not after it.
    client->login("pat@example.com", "pw", [&, collect = outcome.callback()](Result<records::AuthResponse> r) {
        storedWhenCalledBack = NetworkService::loadToken();
        collect(std::move(r));
    });
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(outcome.result()->parentId, "p-1");
    EXPECT_EQ(storedWhenCalledBack, "login-secret");

    const auto sent = service.requests().at(0);
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.target, path("/auth/login"));
    // Login carries no Authorization header even though an earlier token is stored.
    EXPECT_EQ(sent.header("Authorization"), std::nullopt);
    EXPECT_EQ(sent.header("Content-Type"), "application/json");
    EXPECT_EQ(bodyOf(sent), nlohmann::json::parse(R"({"email":"pat@example.com","password":"pw"})"));

    EXPECT_TRUE(logs.contains("[NetworkService] Login URL: " + service.origin() + "/api/v1/auth/login"));
    EXPECT_TRUE(logs.contains("[NetworkService] Login response status: 200"));
    EXPECT_TRUE(logs.contains("[NetworkService] Login success for user: pat@example.com"));
    // No log line may carry the token value or a raw "token" key, which rules out logging the
    // answer body.
    for (const auto& line : logs.lines()) {
        EXPECT_EQ(line.find("login-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("\"token\""), std::string::npos) << line;
    }
}

TEST_F(AccountTest, loginAnswered401IsUnauthorizedWithoutRefreshAndStoresNothing) {
    setRegion("australia");
    setToken("earlier-token");
    service.on("POST", path("/auth/login"), json(401, R"({"error":"Invalid credentials"})"));
    platform::LogCapture logs;
    Outcome<records::AuthResponse> outcome;
    client->login("pat@example.com", "wrong", outcome.callback());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(networkErrorOf(outcome.result()), NetworkError::unauthorized());
    // Only one request is made, because a 401 from login is final and does not go through the
    // refresh that other operations use.
    EXPECT_EQ(service.requestCount(), 1u);
    // The failed login leaves the earlier token in place rather than clearing it.
    EXPECT_EQ(NetworkService::loadToken(), "earlier-token");
    EXPECT_TRUE(logs.contains("[NetworkService] Login response status: 401"));
    EXPECT_TRUE(logs.contains("[NetworkService] Login decode/handle error: Please log in again"));
    // The body is logged only by its length: {"error":"Invalid credentials"} is 31 bytes, and the
    // next check shows its text never appears.
    EXPECT_TRUE(logs.contains("[NetworkService] Login response body length: 31 bytes"));
    EXPECT_FALSE(logs.contains("Invalid credentials"));
}

TEST_F(AccountTest, accountAnswersMapLikeEveryOtherAnswer) {
    setRegion("australia");
    struct Case {
        const char* name;
        Answer answer;
        std::function<void(const Result<records::AuthResponse>&)> check;
    };
    // Register answers follow the common mapping. A 400 with an error field becomes serverError
    // carrying that message, and a 2xx body without a token fails decoding instead of succeeding.
    const std::vector<Case> cases = {
        {"400 with an error body", json(400, R"({"error":"Email already in use"})"),
         [](const auto& r) { EXPECT_EQ(networkErrorOf(r), NetworkError::serverError("Email already in use")); }},
        {"200 without a token", json(200, R"({"parent_id":"p-1","email":"a@b.c","name":"Pat"})"),
         [](const auto& r) {
             ASSERT_FALSE(r.has_value());
             EXPECT_NE(r.error().decodingError(), nullptr);
         }},
    };
    for (const auto& c : cases) {
        // The script is cleared on each pass so that one case's answer cannot serve the next.
        service.clearScript();
        service.on("POST", path("/auth/register"), c.answer);
        Outcome<records::AuthResponse> outcome;
        client->registerAccount("a@b.c", "pw", "0400", "Pat", std::nullopt, outcome.callback());
        ASSERT_TRUE(outcome.wait()) << c.name;
        c.check(outcome.result());
        // This test never sets a token, so nullopt shows that neither failure stored anything.
        EXPECT_EQ(NetworkService::loadToken(), std::nullopt) << c.name;
    }
}

TEST_F(AccountTest, registerSendsTheRegionOnlyWhenGivenAndLogsTheStoredRegion) {
    // Only the address override is set, with no region, so the region is logged as nil while the
    // request still has an address to go to.
    defaults.set(NetworkService::apiURLKey, service.origin());
    service.on("POST", path("/auth/register"), json(201, bodies::auth("reg-token", "new@example.com")));
    platform::LogCapture logs;
    Outcome<records::AuthResponse> outcome;
    client->registerAccount("new@example.com", "pw", "0400 000 000", "Pat", std::nullopt, outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(NetworkService::loadToken(), "reg-token");
    // With the region nullopt, the body holds exactly email, password, phone and name, with no
    // region key at all, not even null.
    EXPECT_EQ(
        bodyOf(service.requests().at(0)),
        nlohmann::json::parse(R"({"email":"new@example.com","password":"pw","phone":"0400 000 000","name":"Pat"})"));
    EXPECT_EQ(service.requests().at(0).header("Authorization"), std::nullopt);
    EXPECT_TRUE(logs.contains("[NetworkService] Region from UserDefaults: nil"));
    EXPECT_TRUE(logs.contains("[NetworkService] Register success for user: new@example.com"));

    // The stored region changes what is logged, but the override still decides the address, so the
    // second request reaches the same service.
    setRegion("singapore");
    Outcome<records::AuthResponse> withRegion;
    client->registerAccount("new@example.com", "pw", "0400", "Pat", "singapore", withRegion.callback());
    ASSERT_TRUE(withRegion.wait());
    EXPECT_EQ(bodyOf(service.requests().at(1))["region"], "singapore");
}

TEST_F(AccountTest, registerAndLoginWithoutRegionFailAtOnceWithTheirOwnLine) {
    platform::LogCapture logs;
    Outcome<records::AuthResponse> registered;
    client->registerAccount("a@b.c", "pw", "1", "Pat", std::nullopt, registered.callback());
    Outcome<records::AuthResponse> loggedIn;
    client->login("a@b.c", "pw", loggedIn.callback());
    // arrived() is read without waiting, so both callbacks must have run before their calls
    // returned.
    ASSERT_TRUE(registered.arrived());
    ASSERT_TRUE(loggedIn.arrived());
    EXPECT_EQ(networkErrorOf(registered.result()), NetworkError::noRegionConfigured());
    EXPECT_EQ(networkErrorOf(loggedIn.result()), NetworkError::noRegionConfigured());
    EXPECT_TRUE(logs.contains("[NetworkService] Register failed: No region configured"));
    EXPECT_TRUE(logs.contains("[NetworkService] Login failed: No region configured"));
    // The region line comes only after a base URL has been found, so it is absent when no region
    // is configured.
    EXPECT_FALSE(logs.contains("Region from UserDefaults"));
    expectNothingSentBefore();
}

TEST_F(AccountTest, registerAndLoginLogAnAddressThatIsNotAURLAndSendNothing) {
    defaults.set(NetworkService::apiURLKey, std::string());  // base "/api/v1": no scheme, no host
    platform::LogCapture logs;
    Outcome<records::AuthResponse> registered;
    client->registerAccount("a@b.c", "pw", "1", "Pat", std::nullopt, registered.callback());
    Outcome<records::AuthResponse> loggedIn;
    client->login("a@b.c", "pw", loggedIn.callback());
    ASSERT_TRUE(registered.arrived());
    ASSERT_TRUE(loggedIn.arrived());
    EXPECT_EQ(networkErrorOf(registered.result()), NetworkError::invalidResponse());
    EXPECT_EQ(networkErrorOf(loggedIn.result()), NetworkError::invalidResponse());
    // Register logs its URL and the region before it validates the address, while login validates
    // right after logging its URL, so the five lines come in exactly this order.
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{
                                "[NetworkService] Register URL: /api/v1/auth/register",
                                "[NetworkService] Region from UserDefaults: nil",
                                "[NetworkService] Invalid URL: /api/v1/auth/register",
                                "[NetworkService] Login URL: /api/v1/auth/login",
                                "[NetworkService] Invalid login URL: /api/v1/auth/login",
                            }));
    expectNothingSentBefore();
}

TEST_F(AccountTest, deleteAccountSucceedsOn204AndRefusesAPasswordThatIsNotText) {
    setRegion("australia");
    setToken("tok");
    service.on("DELETE", path("/auth/account"), Answer{204});
    Outcome<void> deleted;
    // A non-ASCII password is valid UTF-8 and is sent unchanged as JSON text.
    client->deleteAccount("pässword", deleted.callback());
    ASSERT_TRUE(deleted.wait());
    EXPECT_TRUE(deleted.result().has_value());
    EXPECT_EQ(bodyOf(service.requests().at(0)), nlohmann::json::parse(R"({"password":"pässword"})"));
    // Deleting the account does not touch the stored token.
    EXPECT_EQ(NetworkService::loadToken(), "tok");

    Outcome<void> refused;
    // A lone 0xFF byte is never valid UTF-8, so the JSON body cannot be built. The call fails with
    // an encoding failure before sending, and the request count stays at one.
    client->deleteAccount(std::string("bad\xFF"), refused.callback());
    ASSERT_TRUE(refused.arrived());
    ASSERT_FALSE(refused.result().has_value());
    EXPECT_NE(refused.result().error().encodingFailure(), nullptr);
    EXPECT_EQ(service.requestCount(), 1u);
}

}  // namespace
}  // namespace norvanta::client::testing
