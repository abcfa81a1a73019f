// The client core: errors, URL pieces, the base URL, the token store and the common request flow
// with its status mapping, over real HTTPS.

#include "ClientTestSupport.h"
#include "client/URLText.h"

namespace norvanta::client::testing {
namespace {

// Checks the core of the client: how NetworkError describes and compares its cases, and the URL
// helpers that encode and vet path segments and whole addresses. It also covers how the base URL
// is chosen from a stored override or a region, and where the session token is kept. The common
// request flow is checked too: it maps each status to success, a decoding error or a NetworkError,
// and calls back once on a worker thread. On a 401 it refreshes the token once and retries once.
// Requests go over real HTTPS to the scripted service, so certificate verification is exercised as
// well.
TEST(NetworkErrorTest, describesEachCaseWithTheTextAPersonSees) {
    const std::vector<std::pair<NetworkError, std::string>> cases = {
        {NetworkError::serverError("Child limit reached"), "Child limit reached"},
        {NetworkError::invalidResponse(), "Invalid response from server"},
        {NetworkError::unauthorized(), "Please log in again"},
        {NetworkError::forbidden(), "Access denied"},
        {NetworkError::notFound(), "Resource not found"},
        {NetworkError::encodingError(), "Failed to encode request"},
        {NetworkError::noRegionConfigured(), "No region configured. Please select a region first."},
    };
    for (const auto& [error, text] : cases) {
        // textualForm names the case in the failure output, since a description alone may not tell
        // cases apart.
        EXPECT_EQ(error.description(), text) << error.textualForm();
    }
}

TEST(NetworkErrorTest, equalityComparesCaseAndServerMessage) {
    // Equality compares the case and, for serverError, its message.
    EXPECT_EQ(NetworkError::serverError("a"), NetworkError::serverError("a"));
    EXPECT_NE(NetworkError::serverError("a"), NetworkError::serverError("b"));
    EXPECT_EQ(NetworkError::forbidden(), NetworkError::forbidden());
    // Same text on screen, different errors.
    EXPECT_NE(NetworkError::serverError("Access denied"), NetworkError::forbidden());
    EXPECT_NE(NetworkError::unauthorized(), NetworkError::notFound());
}

TEST(URLTextTest, encodesEverythingButUnreservedCharactersAsOneSegment) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"bad-site.example", "bad-site.example"},
        {"a_b~c.D9", "a_b~c.D9"},
        {"a/b", "a%2Fb"},
        {"x?y=1", "x%3Fy%3D1"},
        {"frag#ment", "frag%23ment"},
        {"100%", "100%25"},
        {"two words", "two%20words"},
        {"caf\xC3\xA9", "caf%C3%A9"},
    };
    // Only letters, digits, hyphen, dot, underscore and tilde pass through. Everything else,
    // including '/', '%', space and each byte of a multi-byte character, becomes %XX with
    // upper-case hex.
    for (const auto& [raw, encoded] : cases) {
        EXPECT_EQ(percentEncodePathSegment(raw), encoded) << raw;
    }
}

TEST(URLTextTest, refusesSegmentsThatAddressAnotherResource) {
    // As a path segment, empty, "." and ".." would not name a single item, so safePathSegment
    // returns nullopt for them, while longer dot runs and leading dots are ordinary names.
    for (const char* refused : {"", ".", ".."}) {
        EXPECT_EQ(safePathSegment(refused), std::nullopt) << '"' << refused << '"';
    }
    EXPECT_EQ(safePathSegment("..."), "...");
    EXPECT_EQ(safePathSegment(".hidden"), ".hidden");
}

TEST(URLTextTest, acceptsOnlyAddressesThatAreURLs) {
    // Well-formed escapes, a port and a query are all accepted. The rejections below show that an
    // address needs an https scheme, a non-empty host and no raw space or broken escape.
    EXPECT_TRUE(isAcceptableURL("https://api.example/api/v1/children"));
    EXPECT_TRUE(isAcceptableURL("https://127.0.0.1:8443/api/v1/x%2Fy?since=2026-01-01T00:00:00Z"));
    EXPECT_FALSE(isAcceptableURL("/api/v1/children"));         // no scheme or host
    EXPECT_FALSE(isAcceptableURL("https:///api/v1"));          // empty host
    EXPECT_FALSE(isAcceptableURL("https://api.example/a b"));  // space
    EXPECT_FALSE(isAcceptableURL("https://api.example/%zz"));  // broken escape
    EXPECT_FALSE(isAcceptableURL("ftp://api.example/a"));      // not HTTP
    EXPECT_FALSE(isAcceptableURL("http://api.example/a"));     // not HTTPS
}

class BaseURLTest : public ClientTest {};

TEST_F(BaseURLTest, followsTheStoredOverrideThenTheRegion) {
    struct Case {
        const char* name;
        std::optional<std::string> override;
        std::optional<std::string> region;
        std::optional<std::string> expected;
    };
    const auto origin = service.origin();
    // The override wins over the region, and /api/v1 is appended to it as given. Region names must
    // match exactly in lower case. An empty override is kept, which leaves a base of "/api/v1"
    // with no host.
    const std::vector<Case> cases = {
        {"nothing stored", std::nullopt, std::nullopt, std::nullopt},
        {"australia", std::nullopt, "australia", origin + "/api/v1"},
        {"newzealand", std::nullopt, "newzealand", origin + "/nz/api/v1"},
        {"singapore", std::nullopt, "singapore", origin + "/sg/api/v1"},
        {"override wins over region", "https://child.example", "newzealand", "https://child.example/api/v1"},
        {"capitalised region is no region", std::nullopt, "Australia", std::nullopt},
        {"abbreviated region is no region", std::nullopt, "au", std::nullopt},
        {"empty override is kept", "", "australia", "/api/v1"},
    };
    for (const auto& c : cases) {
        // Both keys are removed on every pass so that only this case's values count.
        defaults.remove(NetworkService::apiURLKey);
        defaults.remove(NetworkService::regionKey);
        if (c.override) defaults.set(NetworkService::apiURLKey, *c.override);
        if (c.region) defaults.set(NetworkService::regionKey, *c.region);
        EXPECT_EQ(client->baseURL(), c.expected) << c.name;
    }
}

TEST_F(BaseURLTest, anEmptyOverrideMakesEveryRequestFailWithoutSending) {
    // The empty override yields "/api/v1", which isAcceptableURL rejects, so getFamily fails with
    // invalidResponse before anything reaches the service.
    defaults.set(NetworkService::apiURLKey, std::string());
    setToken("tok");
    Outcome<records::FamilyResponse> outcome;
    client->getFamily(outcome.callback());
    // arrived() is read without waiting, so the failure is reported before getFamily returns.
    ASSERT_TRUE(outcome.arrived());
    EXPECT_EQ(networkErrorOf(outcome.result()), NetworkError::invalidResponse());
    expectNothingSentBefore();
}

// Dot segments reach the service as built: resolving them would let a path address another
// resource than the one the request names.
TEST_F(BaseURLTest, theTransportSendsDotSegmentsAsBuilt) {
    defaults.set(NetworkService::apiURLKey, service.origin() + "/x/..");
    setToken("tok");
    // The route is registered with its dot segments intact, so a transport that collapsed them
    // into /api/v1/family would find no scripted answer.
    service.on("GET", "/x/../api/v1/family", json(200, bodies::family));
    Outcome<records::FamilyResponse> outcome;
    client->getFamily(outcome.callback());
    ASSERT_TRUE(outcome.wait());
    EXPECT_TRUE(outcome.result().has_value());
    ASSERT_EQ(service.requestCount(), 1u);
    EXPECT_EQ(service.requests().at(0).target, "/x/../api/v1/family");
}

TEST_F(BaseURLTest, settingsComeFromTheBuildAndTheEnvironment) {
    ::setenv("NORVANTA_API_ORIGIN_SINGAPORE", "https://sg.test.example", 1);
    ::setenv("NORVANTA_CA_FILE", "/tmp/ca.pem", 1);
    // The variables are read during this call, and the returned settings keep their values after
    // the variables are unset.
    const auto settings = ClientSettings::fromEnvironment();
    ::unsetenv("NORVANTA_API_ORIGIN_SINGAPORE");
    ::unsetenv("NORVANTA_CA_FILE");
    EXPECT_EQ(settings.singaporeOrigin, "https://sg.test.example");
    EXPECT_EQ(settings.caFile, "/tmp/ca.pem");
    // The australia origin is non-empty even though no variable sets it here.
    EXPECT_FALSE(settings.australiaOrigin.empty());
    // With the variable gone, a fresh read has no CA file.
    EXPECT_EQ(ClientSettings::fromEnvironment().caFile, std::nullopt);
}

class SessionTokenTest : public ClientTest {};

TEST_F(SessionTokenTest, keepsTheTokenInTheKeychainItemOnly) {
    // The token is written to the keychain item only, and the defaults key of the same name stays
    // empty. A second save replaces the first.
    NetworkService::saveToken("abc");
    const auto item = keychain.copyMatching("app.norvanta.credentials", "authToken");
    ASSERT_EQ(item.status, platform::KeychainStatus::success);
    EXPECT_EQ(std::string(item.data.begin(), item.data.end()), "abc");
    EXPECT_EQ(defaults.string("authToken"), std::nullopt);
    NetworkService::saveToken("def");
    EXPECT_EQ(NetworkService::loadToken(), "def");
}

TEST_F(SessionTokenTest, movesATokenFromTheOlderDefaultsKeyAtTheFirstRead) {
    // A token under the older defaults key moves on the first load: it is returned, copied into
    // the keychain item and removed from defaults, so the second load reads it from the keychain.
    defaults.set("authToken", std::string("legacy"));
    EXPECT_EQ(NetworkService::loadToken(), "legacy");
    EXPECT_EQ(defaults.string("authToken"), std::nullopt);
    const auto item = keychain.copyMatching("app.norvanta.credentials", "authToken");
    EXPECT_EQ(std::string(item.data.begin(), item.data.end()), "legacy");
    EXPECT_EQ(NetworkService::loadToken(), "legacy");
}

TEST_F(SessionTokenTest, clearRemovesTheTokenAndTheParentIdentityAndNeverFails) {
    // Clearing when nothing is stored must not fail.
    NetworkService::clearToken();  // nothing stored: no error
    NetworkService::saveToken("abc");
    for (const char* key : {"parentId", "parentEmail", "parentName"}) defaults.set(key, std::string("x"));
    // familyId is set to show that clearing is selective: only the token and the three parent keys
    // go.
    defaults.set("familyId", std::string("f-1"));
    NetworkService::clearToken();
    EXPECT_EQ(NetworkService::loadToken(), std::nullopt);
    for (const char* key : {"parentId", "parentEmail", "parentName"}) EXPECT_EQ(defaults.string(key), std::nullopt);
    EXPECT_EQ(defaults.string("familyId"), "f-1");
    // The remembered sign-in is another item of the same service and stays.
}

class RequestFlowTest : public ClientTest {
protected:
    // Every flow test starts in australia with tok-1, the token that the refresh tests expect
    // still to be stored after a failed refresh.
    void SetUp() override {
        setRegion("australia");
        setToken("tok-1");
    }
};

TEST_F(RequestFlowTest, mapsStatusesOfTheRecordAndNoResultMappings) {
    struct Case {
        const char* name;
        Answer answer;
        std::optional<NetworkError> recordError;  // absent: success, or a decoding error when decodes is false
        bool recordDecodes;
        std::optional<NetworkError> noResultError;  // absent: success
    };
    // A 2xx always succeeds for a no-result call, while a record call also needs a body that
    // decodes. A 302 is not followed and becomes "Unknown error". 403 and 404 have their own
    // cases. For 409 and 500 the body's error field is used, falling back to "Unknown error" when
    // the body is HTML or empty.
    const std::vector<Case> cases = {
        {"200 with the record", json(200, bodies::family), std::nullopt, true, std::nullopt},
        {"204 with an empty body", Answer{204}, std::nullopt, false, std::nullopt},
        {"201 with a foreign body", json(201, R"({"ok":true})"), std::nullopt, false, std::nullopt},
        {"302 is not followed", Answer{302, {{"Location", "https://elsewhere.example/"}}, ""},
         NetworkError::serverError("Unknown error"), false, NetworkError::serverError("Unknown error")},
        {"403", json(403, R"({"error":"nope"})"), NetworkError::forbidden(), false, NetworkError::forbidden()},
        {"404", Answer{404}, NetworkError::notFound(), false, NetworkError::notFound()},
        {"409 with an error body", json(409, R"({"error":"Name taken"})"), NetworkError::serverError("Name taken"),
         false, NetworkError::serverError("Name taken")},
        {"500 with an error body", json(500, R"({"error":"Database down"})"),
         NetworkError::serverError("Database down"), false, NetworkError::serverError("Database down")},
        {"500 with an HTML page", Answer{500, {{"Content-Type", "text/html"}}, "<html>oops</html>"},
         NetworkError::serverError("Unknown error"), false, NetworkError::serverError("Unknown error")},
        {"500 with an empty body", Answer{500}, NetworkError::serverError("Unknown error"), false,
         NetworkError::serverError("Unknown error")},
    };
    for (const auto& c : cases) {
        service.clearScript();
        service.on("GET", path("/family"), c.answer);
        // Both routes get the same answer, so each pass compares the record mapping with the
        // no-result mapping for one status.
        service.on("DELETE", path("/family/members/m-1"), c.answer);

        Outcome<records::FamilyResponse> record;
        client->getFamily(record.callback());
        Outcome<void> noResult;
        client->removeFamilyMember("m-1", noResult.callback());
        ASSERT_TRUE(record.wait()) << c.name;
        ASSERT_TRUE(noResult.wait()) << c.name;

        if (c.recordError) {
            EXPECT_EQ(networkErrorOf(record.result()), c.recordError) << c.name;
        } else if (c.recordDecodes) {
            EXPECT_TRUE(record.result().has_value()) << c.name;
        } else {
            ASSERT_FALSE(record.result().has_value()) << c.name;
            EXPECT_NE(record.result().error().decodingError(), nullptr) << c.name;
        }
        if (c.noResultError) {
            EXPECT_EQ(networkErrorOf(noResult.result()), c.noResultError) << c.name;
        } else {
            EXPECT_TRUE(noResult.result().has_value()) << c.name;
        }
    }
}

TEST_F(RequestFlowTest, callsBackOnTheWorkerThreadNotTheCaller) {
    service.on("GET", path("/family"), json(200, bodies::family));
    Outcome<records::FamilyResponse> outcome;
    client->getFamily(outcome.callback());
    ASSERT_TRUE(outcome.wait());
    // The callback must come from a thread other than the caller's, and exactly once.
    EXPECT_NE(outcome.thread(), std::this_thread::get_id());
    EXPECT_EQ(outcome.calls(), 1);
    ASSERT_TRUE(outcome.result().has_value());
    EXPECT_EQ(outcome.result()->family->name, "The Smiths");
    EXPECT_TRUE(outcome.result()->isPrimary);
}

TEST_F(RequestFlowTest, aSecond401AfterTheRefreshIsUnauthorizedWithoutAnotherRefresh) {
    // A single GET rule answers every GET with 401, so the retry after a successful refresh fails
    // as well. The flow stops at three requests: the GET, the refresh and one retry.
    service.on("GET", path("/family"), json(401, "{}"));
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("tok-2")));
    Outcome<records::FamilyResponse> outcome;
    client->getFamily(outcome.callback());
    ASSERT_TRUE(outcome.wait());
    EXPECT_EQ(networkErrorOf(outcome.result()), NetworkError::unauthorized());
    const auto requests = service.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, path("/auth/refresh"));
    // The retry carries the token taken from the refresh answer, not tok-1.
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer tok-2");
}

TEST_F(RequestFlowTest, aFailedRefreshEndsInUnauthorizedWhateverItsOwnError) {
    struct Case {
        const char* name;
        std::function<void()> scriptRefresh;
    };
    const std::vector<Case> cases = {
        {"refresh answered 401",
         [&] {
             service.on("GET", path("/family"), json(401, "{}"));
             service.on("POST", path("/auth/refresh"), json(401, "{}"));
         }},
        {"refresh answered 500",
         [&] {
             service.on("GET", path("/family"), json(401, "{}"));
             service.on("POST", path("/auth/refresh"), json(500, R"({"error":"x"})"));
         }},
        {"refresh fails in transport",
         [&] {
             // The first answer moves the base to a port where nothing listens, so the refresh
             // cannot connect.
             service.on("GET", path("/family"), [&](const RecordedRequest&) {
                 // The override changes inside the handler, so it takes effect between the 401 and
                 // the refresh while the original request has already been served.
                 defaults.set(NetworkService::apiURLKey, std::string("https://127.0.0.1:1"));
                 return json(401, "{}");
             });
         }},
    };
    for (const auto& c : cases) {
        service.clearScript();
        service.clearRequests();
        // The override is removed on every pass because the transport case leaves one behind.
        defaults.remove(NetworkService::apiURLKey);
        c.scriptRefresh();
        platform::LogCapture logs;
        Outcome<records::FamilyResponse> outcome;
        client->getFamily(outcome.callback());
        ASSERT_TRUE(outcome.wait()) << c.name;
        EXPECT_EQ(networkErrorOf(outcome.result()), NetworkError::unauthorized()) << c.name;
        // Every kind of refresh failure logs this line and still ends as unauthorized, whatever
        // the refresh itself returned.
        EXPECT_TRUE(logs.contains("[NetworkService] Token refresh failed: ")) << c.name;
        // A failed refresh neither clears nor replaces tok-1.
        EXPECT_EQ(NetworkService::loadToken(), "tok-1") << c.name;
        // The operation was sent once: no retry after a failed refresh.
        const auto requests = service.requests();
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [&](const RecordedRequest& r) { return r.target == path("/family"); }),
                  1)
            << c.name;
    }
}

TEST_F(RequestFlowTest, onlyA401TriggersARefresh) {
    // A 403 and a 500 each end after one request, with no refresh and no retry.
    for (const int status : {403, 500}) {
        service.clearScript();
        service.clearRequests();
        service.on("GET", path("/family"), json(status, "{}"));
        Outcome<records::FamilyResponse> outcome;
        client->getFamily(outcome.callback());
        ASSERT_TRUE(outcome.wait());
        EXPECT_EQ(service.requestCount(), 1u) << status;
    }
}

TEST_F(RequestFlowTest, neverTrustsACertificateItCannotVerify) {
    // Every origin field names the service but no CA file is given, so the service's certificate
    // cannot be verified and the connection fails with secureConnectionFailed.
    NetworkService untrusting(ClientSettings{service.origin(), service.origin(), service.origin(), std::nullopt});
    Outcome<records::FamilyResponse> outcome;
    untrusting.getFamily(outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_FALSE(outcome.result().has_value());
    const auto* transport = outcome.result().error().transportError();
    ASSERT_NE(transport, nullptr) << outcome.result().error().textualForm();
    EXPECT_EQ(transport->kind, TransportError::Kind::secureConnectionFailed);
    // Even a transport failure has a description a person can read.
    EXPECT_FALSE(outcome.result().error().description().empty());

    // setCAFile on the same instance makes it trust the service's CA, and the next call on it
    // succeeds.
    untrusting.setCAFile(service.caFile());
    service.on("GET", path("/family"), json(200, bodies::family));
    Outcome<records::FamilyResponse> trusted;
    untrusting.getFamily(trusted.callback());
    ASSERT_TRUE(trusted.wait());
    EXPECT_TRUE(trusted.result().has_value());
}

TEST_F(RequestFlowTest, logsTheTokenLengthButNeverTheTokenOrAnAuthBody) {
    setToken("secret-token-value");
    service.on("GET", path("/family"), json(401, "{}"));
    // The two GET answers are used in order: the first request gets 401, and the retry after the
    // refresh gets 200.
    service.on("GET", path("/family"), json(200, bodies::family));
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("fresh-secret-token")));
    platform::LogCapture logs;
    Outcome<records::FamilyResponse> outcome;
    client->getFamily(outcome.callback());
    ASSERT_TRUE(outcome.wait());
    ASSERT_TRUE(outcome.result().has_value());
    // 18 is the length of "secret-token-value". The refreshed "fresh-secret-token" is also 18
    // long, so both length lines read 18, while the loop checks that neither value is logged.
    EXPECT_TRUE(logs.contains("[NetworkService] addAuthHeader - token found, length: 18"));
    EXPECT_TRUE(logs.contains("[NetworkService] Got 401, attempting token refresh..."));
    EXPECT_TRUE(logs.contains("[NetworkService] Attempting token refresh..."));
    EXPECT_TRUE(logs.contains("[NetworkService] RefreshToken response status: 200"));
    EXPECT_TRUE(logs.contains("[NetworkService] Token refresh successful, new token length: 18"));
    EXPECT_TRUE(logs.contains("[NetworkService] Token refreshed successfully, retrying request..."));
    for (const auto& line : logs.lines()) {
        EXPECT_EQ(line.find("secret-token"), std::string::npos) << line;
    }
}

}  // namespace
}  // namespace norvanta::client::testing
