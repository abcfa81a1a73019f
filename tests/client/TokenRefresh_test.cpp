// The shared token refresh: one request however many callers meet a 401 at once, the same result
// for every waiter, and no token written back after the parent signed out.

#include "ClientTestSupport.h"

#include <atomic>
#include <future>

namespace norvanta::client::testing {
namespace {

// Every test starts with the token "old-token", which the scripted handlers match in the
// Authorization header to tell a first attempt from a retry.
class TokenRefreshTest : public ClientTest {
protected:
    void SetUp() override {
        setRegion("australia");
        setToken("old-token");
    }
    // Counts only requests aimed at the refresh path, so the family GETs and their retries in the
    // same log are left out.
    std::size_t refreshRequests() const {
        std::size_t count = 0;
        for (const auto& request : service.requests()) count += request.target == path("/auth/refresh");
        return count;
    }
};

// Eight getFamily calls each get a 401 with the old token. The refresh answer is held until all
// eight have both met their 401 and logged that they are joining. Then one refresh returns
// "new-token", and each caller retries once and gets 200.
TEST_F(TokenRefreshTest, manyCallersMeeting401AtOnceShareOneRefresh) {
    constexpr int callers = 8;
    std::atomic<int> firstAttempts = 0;
    std::promise<void> allFirstAttemptsArrived;
    service.on("GET", path("/family"), [&](const RecordedRequest& request) {
        if (request.header("Authorization") == "Bearer old-token") {
            // The counter reaches 8 only once, so the promise is set exactly once, opening the
            // first of the refresh handler's two gates.
            if (++firstAttempts == callers) allFirstAttemptsArrived.set_value();
            return json(401, R"({"error":"expired"})");
        }
        return json(200, bodies::family);
    });
    auto arrived = allFirstAttemptsArrived.get_future();
    // Each caller writes this line on the client's one completion thread just before it joins
    // the refresh; the refresh's own answer is handled on that thread after the last of them.
    std::atomic<int> joined = 0;
    std::promise<void> allJoined;
    auto everyCallerJoined = allJoined.get_future();
    // Puts the earlier log sink back on scope exit, even when an ASSERT returns early, so later
    // tests never write into a sink that refers to this test's dead locals.
    struct RestoreSink {
        platform::LogSink previous;
        ~RestoreSink() { platform::installLogSink(std::move(previous)); }
    } restore{platform::installLogSink([&](const std::string& line) {
        // The log line is counted rather than the 401s. A 401 only shows the server answered; the
        // line shows that the caller has reached the refresh join.
        if (line == "[NetworkService] Got 401, attempting token refresh..." && ++joined == callers) {
            allJoined.set_value();
        }
    })};
    service.on("POST", path("/auth/refresh"), [&](const RecordedRequest&) {
        // Hold the answer until every caller has met its 401 and joined the refresh in flight.
        arrived.wait_for(patience);
        everyCallerJoined.wait_for(patience);
        return json(200, bodies::auth("new-token"));
    });

    std::vector<Outcome<records::FamilyResponse>> outcomes(callers);
    for (auto& outcome : outcomes) client->getFamily(outcome.callback());
    for (auto& outcome : outcomes) {
        ASSERT_TRUE(outcome.wait());
        EXPECT_TRUE(outcome.result().has_value()) << outcome.result().error().textualForm();
        // Each callback runs exactly once, even though its call went through a 401, a refresh and
        // a retry.
        EXPECT_EQ(outcome.calls(), 1);
    }
    EXPECT_EQ(refreshRequests(), 1u);
    int retries = 0;
    // Exactly one retry per caller carries the new token. That makes 8 first attempts, 8 retries
    // and 1 refresh in all.
    for (const auto& request : service.requests()) retries += request.header("Authorization") == "Bearer new-token";
    EXPECT_EQ(retries, callers);
    EXPECT_EQ(NetworkService::loadToken(), "new-token");
    EXPECT_EQ(joined.load(), callers);
}

// Callers that arrive while a refresh is in flight are queued at once (the flag is set before the
// first call returns), so three calls in a row make one request, a caller and two waiters.
TEST_F(TokenRefreshTest, everyWaiterReceivesTheCallersResultInOrderOfArrival) {
    // Each case holds the refresh's answer, a check applied to all three results, and the token
    // expected in storage afterwards.
    struct Case {
        const char* name;
        Answer answer;
        std::function<void(const Result<records::AuthResponse>&)> check;
        std::optional<std::string> storedAfter;
    };
    const std::vector<Case> cases = {
        {"success", json(200, bodies::auth("new-token")),
         [](const auto& r) {
             ASSERT_TRUE(r.has_value());
             EXPECT_EQ(r->token, "new-token");
         },
         "new-token"},
        {"401", json(401, "{}"), [](const auto& r) { EXPECT_EQ(networkErrorOf(r), NetworkError::unauthorized()); },
         "old-token"},
        {"403", json(403, "{}"), [](const auto& r) { EXPECT_EQ(networkErrorOf(r), NetworkError::forbidden()); },
         "old-token"},
        {"500 with an error body", json(500, R"({"error":"Try later"})"),
         [](const auto& r) { EXPECT_EQ(networkErrorOf(r), NetworkError::serverError("Try later")); }, "old-token"},
        {"200 with an empty body", Answer{200},
         [](const auto& r) {
             ASSERT_FALSE(r.has_value());
             EXPECT_NE(r.error().decodingError(), nullptr);
         },
         "old-token"},
    };
    for (const auto& c : cases) {
        // The token, script and request log are reset per case, because the success case leaves
        // "new-token" stored.
        NetworkService::saveToken("old-token");
        service.clearScript();
        service.clearRequests();
        Answer answer = c.answer;
        // The 50 ms delay keeps the refresh in flight while calls two and three are made, so they
        // join as waiters instead of sending their own requests.
        answer.delay = std::chrono::milliseconds(50);
        service.on("POST", path("/auth/refresh"), answer);

        std::mutex orderMutex;
        std::vector<int> order;
        std::vector<Outcome<records::AuthResponse>> outcomes(3);
        for (int i = 0; i < 3; ++i) {
            auto collect = outcomes[i].callback();
            // Each callback records its index under the mutex before passing the result on, so
            // `order` shows the order in which the client called back.
            client->refreshToken([&, i, collect](Result<records::AuthResponse> result) {
                {
                    std::lock_guard lock(orderMutex);
                    order.push_back(i);
                }
                collect(std::move(result));
            });
        }
        for (auto& outcome : outcomes) {
            ASSERT_TRUE(outcome.wait()) << c.name;
            c.check(outcome.result());
        }
        // The caller comes first, then the waiters in the order they arrived.
        EXPECT_EQ(order, (std::vector<int>{0, 1, 2})) << c.name;
        EXPECT_EQ(refreshRequests(), 1u) << c.name;
        // Only the success case replaces the token. For example, after the 403 or the 200 with an
        // empty body, "old-token" is still stored.
        EXPECT_EQ(NetworkService::loadToken(), c.storedAfter) << c.name;
        // The refresh itself is authenticated with the old token and sends a JSON content type
        // with an empty body.
        ASSERT_EQ(service.requests().at(0).header("Authorization"), "Bearer old-token");
        EXPECT_EQ(service.requests().at(0).header("Content-Type"), "application/json");
        EXPECT_EQ(service.requests().at(0).body, "");
    }
}

// "body-text" sits in the 401's error message and in the 200's only key, so finding it in any log
// line would show that a response body was logged.
TEST_F(TokenRefreshTest, eachFailedRefreshLogsItsOwnLinesAndNeverTheBody) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"401",
         [&] { service.on("POST", path("/auth/refresh"), json(401, R"({"error":"body-text"})")); },
         {"[NetworkService] RefreshToken response status: 401",
          "[NetworkService] RefreshToken failed: Token invalid or expired"}},
        {"500 with an error body",
         [&] { service.on("POST", path("/auth/refresh"), json(500, R"({"error":"Try later"})")); },
         {"[NetworkService] RefreshToken response status: 500",
          "[NetworkService] RefreshToken decode/handle error: Try later"}},
        {"200 that is not a session",
         [&] { service.on("POST", path("/auth/refresh"), json(200, R"({"body-text":1})")); },
         {"[NetworkService] RefreshToken response status: 200", "[NetworkService] RefreshToken decode/handle error: "}},
        {"no connection",
         [&] { defaults.set(NetworkService::apiURLKey, std::string("https://127.0.0.1:1")); },
         {"[NetworkService] RefreshToken network error: Could not connect to the server."}},
    };
    for (const auto& c : cases) {
        service.clearScript();
        // Undoes the previous case's address, so only the "no connection" case uses port 1.
        defaults.remove(NetworkService::apiURLKey);
        c.arrange();
        // A client of its own per case: the caller is called back before the drain, so a shared
        // client could still have this case's refresh in flight when the next case begins.
        NetworkService own(client->settings());
        platform::LogCapture logs;
        Outcome<records::AuthResponse> outcome;
        own.refreshToken(outcome.callback());
        ASSERT_TRUE(outcome.wait()) << c.name;
        EXPECT_FALSE(outcome.result().has_value()) << c.name;
        EXPECT_TRUE(logs.contains("[NetworkService] Attempting token refresh...")) << c.name;
        for (const auto& line : c.lines) EXPECT_TRUE(logs.contains(line)) << c.name << ": " << line;
        EXPECT_FALSE(logs.contains("body-text")) << c.name;
        EXPECT_FALSE(logs.contains("Token refresh successful")) << c.name;
    }
}

// A refused connection reaches the caller and both waiters as the same transport error of kind
// cannotConnect, not turned into a NetworkError.
TEST_F(TokenRefreshTest, aTransportFailureReachesTheCallerAndEveryWaiterUnchanged) {
    defaults.set(NetworkService::apiURLKey, std::string("https://127.0.0.1:1"));
    std::vector<Outcome<records::AuthResponse>> outcomes(3);
    for (auto& outcome : outcomes) client->refreshToken(outcome.callback());
    for (auto& outcome : outcomes) {
        ASSERT_TRUE(outcome.wait());
        ASSERT_FALSE(outcome.result().has_value());
        ASSERT_NE(outcome.result().error().transportError(), nullptr);
        EXPECT_EQ(outcome.result().error().transportError()->kind, TransportError::Kind::cannotConnect);
    }
}

// Without a token, the refusal is synchronous (arrived() with no wait). It must not leave the
// in-flight state set, or the later call would queue behind a refresh that never answers.
TEST_F(TokenRefreshTest, withoutATokenFailsAtOnceAndLeavesNoRefreshInFlight) {
    NetworkService::clearToken();
    Outcome<records::AuthResponse> refused;
    client->refreshToken(refused.callback());
    ASSERT_TRUE(refused.arrived());
    EXPECT_EQ(networkErrorOf(refused.result()), NetworkError::unauthorized());

    // A later call with a token sends its own request rather than waiting on a refresh that never was.
    setToken("old-token");
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("new-token")));
    Outcome<records::AuthResponse> later;
    client->refreshToken(later.callback());
    ASSERT_TRUE(later.wait());
    EXPECT_TRUE(later.result().has_value());
    // The single refresh request is the later call's own; the refused call sent none.
    EXPECT_EQ(refreshRequests(), 1u);
}

// The region is checked only when a refresh starts. A call made while one is in flight is queued
// without that check, so removing the region after the first call does not fail the waiter.
TEST_F(TokenRefreshTest, withoutRegionFailsAtOnceButAWaiterIsQueuedEvenAfterTheRegionWent) {
    std::promise<void> release;
    auto released = release.get_future().share();
    service.on("POST", path("/auth/refresh"), [released](const RecordedRequest&) {
        released.wait_for(patience);
        return json(200, bodies::auth("new-token"));
    });
    Outcome<records::AuthResponse> first;
    client->refreshToken(first.callback());
    defaults.remove(NetworkService::regionKey);
    Outcome<records::AuthResponse> waiter;
    client->refreshToken(waiter.callback());
    // Nothing has arrived before the release, which shows the waiter was queued rather than
    // refused at once.
    EXPECT_FALSE(waiter.arrived());
    release.set_value();
    ASSERT_TRUE(first.wait());
    ASSERT_TRUE(waiter.wait());
    EXPECT_TRUE(waiter.result().has_value());

    // The region is still gone after the drain, so a new call starts its own refresh and fails at
    // once with noRegionConfigured and its log line.
    platform::LogCapture logs;
    Outcome<records::AuthResponse> noRegion;
    client->refreshToken(noRegion.callback());
    ASSERT_TRUE(noRegion.arrived());
    EXPECT_EQ(networkErrorOf(noRegion.result()), NetworkError::noRegionConfigured());
    EXPECT_TRUE(logs.contains("[NetworkService] RefreshToken failed: No region configured"));
}

// A refresh that completes after the parent signed out must not sign them back in.
TEST_F(TokenRefreshTest, aRefreshAnsweredAfterSignOutStoresNothingAndReportsUnauthorized) {
    std::promise<void> signedOut;
    auto signedOutFuture = signedOut.get_future().share();
    service.on("POST", path("/auth/refresh"), [signedOutFuture](const RecordedRequest&) {
        signedOutFuture.wait_for(patience);
        return json(200, bodies::auth("resurrected-token"));
    });
    Outcome<records::AuthResponse> caller;
    client->refreshToken(caller.callback());
    Outcome<records::AuthResponse> waiter;
    client->refreshToken(waiter.callback());
    // Waiting for the request to reach the server puts the sign-out between sending the refresh
    // and receiving its answer.
    ASSERT_TRUE(service.waitForRequests(1));

    NetworkService::clearToken();
    signedOut.set_value();

    ASSERT_TRUE(caller.wait());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(networkErrorOf(caller.result()), NetworkError::unauthorized());
    EXPECT_EQ(networkErrorOf(waiter.result()), NetworkError::unauthorized());
    EXPECT_EQ(NetworkService::loadToken(), std::nullopt);
    // The keychain entry itself is checked, not only loadToken, to show that the late answer wrote
    // nothing.
    EXPECT_EQ(keychain.copyMatching("app.norvanta.credentials", "authToken").status,
              platform::KeychainStatus::itemNotFound);
}

// The token is replaced while the refresh is in flight. The stale answer must report unauthorized
// and leave the new sign-in's token in place, so a check that only asked whether some token exists
// would not pass.
TEST_F(TokenRefreshTest, aStaleRefreshDoesNotOverwriteTheTokenOfANewSignIn) {
    std::promise<void> signedInAgain;
    auto gate = signedInAgain.get_future().share();
    service.on("POST", path("/auth/refresh"), [gate](const RecordedRequest&) {
        gate.wait_for(patience);
        return json(200, bodies::auth("stale-token"));
    });
    Outcome<records::AuthResponse> caller;
    client->refreshToken(caller.callback());
    ASSERT_TRUE(service.waitForRequests(1));
    NetworkService::clearToken();
    NetworkService::saveToken("new-session-token");
    signedInAgain.set_value();
    ASSERT_TRUE(caller.wait());
    EXPECT_EQ(networkErrorOf(caller.result()), NetworkError::unauthorized());
    EXPECT_EQ(NetworkService::loadToken(), "new-session-token");
}

// The waiter's callback calls refreshToken again. Since waiters are called after the drain, that
// call starts a second refresh (two requests in all) instead of joining the finished one or
// blocking on the client's own lock.
TEST_F(TokenRefreshTest, aWaiterThatCallsBackIntoTheClientDoesNotDeadlock) {
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("new-token")));
    Outcome<records::AuthResponse> first;
    Outcome<records::AuthResponse> second;
    Outcome<records::AuthResponse> fromWaiter;
    client->refreshToken(first.callback());
    client->refreshToken([&, collect = second.callback()](Result<records::AuthResponse> result) {
        collect(result);
        client->refreshToken(fromWaiter.callback());  // the drain is over: a new refresh
    });
    ASSERT_TRUE(first.wait());
    ASSERT_TRUE(second.wait());
    ASSERT_TRUE(fromWaiter.wait());
    EXPECT_TRUE(fromWaiter.result().has_value());
    EXPECT_EQ(refreshRequests(), 2u);
}

}  // namespace
}  // namespace norvanta::client::testing
