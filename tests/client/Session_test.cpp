// The session the client keeps: a keychain that refuses the token fails the sign-in, requests read
// the token from memory, the refresh lock is never held over a keychain call, and a token found in
// its older place (the settings) moves to the keychain without holding readers over the settings'
// write.

#include "ClientTestSupport.h"
#include "client/Session.h"

#include <atomic>
#include <future>

namespace norvanta::client::testing {
namespace {

using namespace std::chrono_literals;

// A keychain in memory that counts its calls, can refuse every addition and can hold reads until
// released.
class ProbeKeychain final : public platform::Keychain {
public:
    platform::KeychainStatus add(const std::string& service, const std::string& account,
                                 const platform::Bytes& data) override {
        ++calls;
        return refuseAdds ? platform::KeychainStatus::failure : memory.add(service, account, data);
    }
    platform::KeychainRead copyMatching(const std::string& service, const std::string& account) override {
        ++calls;
        if (holdReads) {
            readEntered.set_value();
            holdReads->wait();
            holdReads.reset();
        }
        return memory.copyMatching(service, account);
    }
    platform::KeychainStatus remove(const std::string& service, const std::string& account) override {
        ++calls;
        return memory.remove(service, account);
    }

    platform::MemoryKeychain memory;
    std::atomic<int> calls{0};
    std::atomic<bool> refuseAdds{false};
    // Set before the read to hold; the read signals readEntered, then waits.
    std::optional<std::shared_future<void>> holdReads;
    std::promise<void> readEntered;
};

// Settings in memory whose removals can be held, as a slow disk holds the settings file's write.
class HoldingDefaults final : public platform::MemoryDefaultsStore {
public:
    void remove(const std::string& key) override {
        if (holdRemovals) {
            removalEntered.set_value();
            holdRemovals->wait();
            holdRemovals.reset();
        }
        MemoryDefaultsStore::remove(key);
    }

    // Set before the removal to hold; the removal signals removalEntered, then waits.
    std::optional<std::shared_future<void>> holdRemovals;
    std::promise<void> removalEntered;
};

class SessionTest : public ClientTest {
protected:
    SessionTest() {
        platform::installKeychain(&probe);
        setRegion("australia");
    }

    // A token in the keychain that this process has not read yet.
    void storeUnread(const std::string& token) {
        probe.memory.add(Session::keychainService, Session::tokenAccount, platform::Bytes(token.begin(), token.end()));
        platform::installKeychain(&probe);  // drops what the session remembered
    }

    ProbeKeychain probe;
};

TEST_F(SessionTest, aKeychainThatRefusesTheTokenFailsTheSignInInWords) {
    probe.refuseAdds = true;
    service.on("POST", path("/auth/login"), json(200, bodies::auth("new-token")));
    service.on("POST", path("/auth/register"), json(201, bodies::auth("new-token")));
    platform::LogCapture logs;
    Outcome<records::AuthResponse> loggedIn;
    client->login("pat@example.com", "pw", loggedIn.callback());
    Outcome<records::AuthResponse> registered;
    client->registerAccount("pat@example.com", "pw", "0400", "Pat", std::nullopt, registered.callback());
    for (auto* outcome : {&loggedIn, &registered}) {
        ASSERT_TRUE(outcome->wait());
        ASSERT_FALSE(outcome->result().has_value());
        ASSERT_NE(outcome->result().error().keychainFailure(), nullptr);
        EXPECT_EQ(outcome->result().error().description(),
                  "Your sign-in could not be saved securely on this device. Please try again.");
    }
    EXPECT_EQ(NetworkService::loadToken(), std::nullopt);
    EXPECT_TRUE(
        logs.contains("[NetworkService] Login failed: Your sign-in could not be saved securely on this "
                      "device. Please try again."));
    EXPECT_FALSE(logs.contains("Login success"));
}

TEST_F(SessionTest, aRefusedTokenKeepsTheEarlierOneWhereTheKeychainAllows) {
    ASSERT_TRUE(NetworkService::saveToken("earlier").has_value());
    struct RefusesOnce final : platform::Keychain {
        platform::MemoryKeychain& memory;
        bool refused = false;
        explicit RefusesOnce(platform::MemoryKeychain& m) : memory(m) {}
        platform::KeychainStatus add(const std::string& s, const std::string& a, const platform::Bytes& d) override {
            if (!std::exchange(refused, true)) return platform::KeychainStatus::failure;
            return memory.add(s, a, d);
        }
        platform::KeychainRead copyMatching(const std::string& s, const std::string& a) override {
            return memory.copyMatching(s, a);
        }
        platform::KeychainStatus remove(const std::string& s, const std::string& a) override {
            return memory.remove(s, a);
        }
    } refusesOnce(probe.memory);
    platform::installKeychain(&refusesOnce);
    const auto saved = NetworkService::saveToken("next");
    ASSERT_FALSE(saved.has_value());
    EXPECT_NE(saved.error().keychainFailure(), nullptr);
    EXPECT_EQ(NetworkService::loadToken(), "earlier");
}

TEST_F(SessionTest, aRefreshWhoseTokenCannotBeStoredFailsForTheCallerAndEveryWaiter) {
    ASSERT_TRUE(NetworkService::saveToken("old-token").has_value());
    std::promise<void> release;
    auto released = release.get_future().share();
    service.on("POST", path("/auth/refresh"), [released](const RecordedRequest&) {
        released.wait_for(patience);
        return json(200, bodies::auth("new-token"));
    });
    Outcome<records::AuthResponse> caller;
    client->refreshToken(caller.callback());
    Outcome<records::AuthResponse> waiter;
    client->refreshToken(waiter.callback());
    probe.refuseAdds = true;
    release.set_value();
    for (auto* outcome : {&caller, &waiter}) {
        ASSERT_TRUE(outcome->wait());
        ASSERT_FALSE(outcome->result().has_value());
        EXPECT_NE(outcome->result().error().keychainFailure(), nullptr);
    }
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(SessionTest, requestsReadTheTokenOnceAndThenMakeNoKeychainCall) {
    storeUnread("tok");
    service.on("GET", path("/family"), json(200, bodies::family));
    constexpr int requests = 6;
    for (int i = 0; i < requests; ++i) {
        Outcome<records::FamilyResponse> outcome;
        client->getFamily(outcome.callback());
        ASSERT_TRUE(outcome.wait());
        ASSERT_TRUE(outcome.result().has_value()) << outcome.result().error().textualForm();
    }
    EXPECT_EQ(probe.calls.load(), 1);  // the first read
    for (const auto& request : service.requests()) EXPECT_EQ(request.header("Authorization"), "Bearer tok");

    // A token written is known at once too.
    probe.calls = 0;
    ASSERT_TRUE(NetworkService::saveToken("tok-2").has_value());
    const int writing = probe.calls.load();
    Outcome<records::FamilyResponse> after;
    client->getFamily(after.callback());
    ASSERT_TRUE(after.wait());
    EXPECT_EQ(probe.calls.load(), writing);
    EXPECT_EQ(service.requests().back().header("Authorization"), "Bearer tok-2");
}

TEST_F(SessionTest, theRefreshLockIsNeverHeldOverAKeychainCall) {
    storeUnread("old-token");
    service.on("POST", path("/auth/refresh"), json(200, bodies::auth("new-token")));
    std::promise<void> release;
    probe.holdReads = release.get_future().share();
    auto entered = probe.readEntered.get_future();

    Outcome<records::AuthResponse> refreshed;
    std::thread refresher([&] { client->refreshToken(refreshed.callback()); });
    const bool readStarted = entered.wait_for(patience) == std::future_status::ready;
    // While the keychain holds the refresh's read, the refresh state must still answer.
    auto flag = std::async(std::launch::async, [&] { return client->isRefreshingToken(); });
    const bool answered = flag.wait_for(patience) == std::future_status::ready;
    release.set_value();
    refresher.join();
    ASSERT_TRUE(readStarted);
    EXPECT_TRUE(answered) << "the refresh lock was held over the keychain read";
    ASSERT_TRUE(refreshed.wait());
    EXPECT_TRUE(refreshed.result().has_value());
    EXPECT_EQ(service.requests().at(0).header("Authorization"), "Bearer old-token");
}

TEST_F(SessionTest, aTokenInItsOlderPlaceMovesToTheKeychainAndLeavesTheSettings) {
    defaults.set(Session::legacyTokenKey, std::string("older-token"));
    EXPECT_EQ(Session::token(), "older-token");
    const auto stored = probe.memory.copyMatching(Session::keychainService, Session::tokenAccount);
    ASSERT_EQ(stored.status, platform::KeychainStatus::success);
    EXPECT_EQ(std::string(stored.data.begin(), stored.data.end()), "older-token");
    EXPECT_EQ(defaults.string(Session::legacyTokenKey), std::nullopt);
}

TEST_F(SessionTest, aTokenTheKeychainRefusesStaysInItsOlderPlace) {
    probe.refuseAdds = true;
    defaults.set(Session::legacyTokenKey, std::string("older-token"));
    EXPECT_EQ(Session::token(), "older-token");
    EXPECT_EQ(defaults.string(Session::legacyTokenKey), "older-token");
}

TEST_F(SessionTest, theSessionAnswersWhileTheSettingsForgetTheTokensOlderPlace) {
    HoldingDefaults held;
    platform::installDefaults(&held);
    held.set(Session::legacyTokenKey, std::string("older-token"));
    std::promise<void> release;
    held.holdRemovals = release.get_future().share();
    auto entered = held.removalEntered.get_future();

    std::thread mover([] { (void)Session::token(); });
    const bool writing = entered.wait_for(patience) == std::future_status::ready;
    // While the settings write, another reader (the screens' state) must get the token.
    auto reader = std::async(std::launch::async, [] { return Session::token(); });
    const bool answered = reader.wait_for(patience) == std::future_status::ready;
    release.set_value();
    mover.join();
    // Back to the fixture's settings before any check can end the test: the client outlives `held`.
    platform::installDefaults(&defaults);
    ASSERT_TRUE(writing);
    EXPECT_TRUE(answered) << "the session lock was held over the settings' write";
    EXPECT_EQ(reader.get(), "older-token");
    EXPECT_EQ(held.string(Session::legacyTokenKey), std::nullopt);
}

}  // namespace
}  // namespace norvanta::client::testing
