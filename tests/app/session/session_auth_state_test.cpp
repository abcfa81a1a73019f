/*
 * Tests how AuthState restores a stored session when it is constructed, decides from the token's
 * age whether to refresh through the installed network service, stores and announces sign-ins,
 * signs out, and ignores refresh answers that arrive too late. Each test plants the keychain token
 * and the defaults before it makes an AuthState, because construction reads the stores and may
 * start a refresh at once. The fixture's virtual-time loop supplies the clock: `loop.advance` ages
 * the token exactly, and `runUntil` drives queued work until a refresh answer has been handled.
 * Log lines are compared word for word, and the token itself must never appear in them.
 */
#include "SessionTestSupport.h"

#include "app/AuthState.h"

#include <QSignalSpy>

#include <chrono>
#include <functional>

namespace norvanta::app {
namespace {

using namespace std::chrono_literals;
using test::Answer;
using test::authBody;
using test::json;
using test::refreshPath;

// Keychain service holding the token; the fixture's `remember` and `keychainText` use the same
// name for the saved credentials.
constexpr const char* service_ = "app.norvanta.credentials";

class AuthStateTest : public test::SessionTest {
protected:
    // Plants a token and an identity but no timestamp, so an AuthState made next without a
    // test-set timestamp finds none and starts a refresh.
    void storeSession(const std::string& token) {
        keychain.add(service_, "authToken", platform::Bytes(token.begin(), token.end()));
        defaults.set("parentId", std::string("p-7"));
        defaults.set("parentEmail", std::string("sam@example.com"));
        defaults.set("parentName", std::string("Sam Park"));
        defaults.set("familyId", std::string("f-3"));
        // As the next start of the application finds them: nothing read yet.
        platform::installKeychain(&keychain);
    }
    // The keychain token as text, or nullopt when the read does not succeed, e.g. after logout
    // removed it.
    std::optional<std::string> storedToken() { return keychainText("authToken"); }
    // Virtual time of the test loop; token ages are measured against it, so `advance` gives exact
    // hour counts.
    platform::WallTime now() const { return loop.now(); }
    // This line is logged as soon as a refresh begins, before any answer, so tests can check it
    // right after constructing.
    static bool startedRefresh(const platform::LogCapture& logs) {
        return logs.contains("[NetworkService] Attempting token refresh...");
    }
};

// With no token, construction writes exactly one line: no age check and no refresh follow.
TEST_F(AuthStateTest, StartsSignedOutWithoutAToken) {
    platform::LogCapture logs;
    AuthState state;
    EXPECT_FALSE(state.isLoggedIn());
    EXPECT_EQ(state.email(), "");
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"[AuthState] loadState - no token found, isLoggedIn: false"}));
}

// A timestamp one hour old needs no refresh; the log reports the token's length (9 for
// "token-123") but never the token.
TEST_F(AuthStateTest, RestoresTheStoredSession) {
    storeSession("token-123");
    defaults.set(AuthState::tokenTimestampKey, now() - 1h);
    platform::LogCapture logs;
    AuthState state;
    EXPECT_TRUE(state.isLoggedIn());
    EXPECT_EQ(state.parentId(), "p-7");
    EXPECT_EQ(state.email(), "sam@example.com");
    EXPECT_EQ(state.name(), "Sam Park");
    EXPECT_EQ(state.familyId(), "f-3");
    EXPECT_EQ(state.tokenSavedAt(), now() - 1h);
    EXPECT_TRUE(logs.contains("[AuthState] loadState - token found, length: 9, isLoggedIn: true"));
    EXPECT_FALSE(logs.contains("token-123"));
}

// One token byte is enough to be signed in; absent identity keys, and a key holding a non-text
// value, read as empty strings.
TEST_F(AuthStateTest, MissingIdentityKeysGiveEmptyTexts) {
    keychain.add(service_, "authToken", {'t'});
    defaults.set(AuthState::tokenTimestampKey, now());
    defaults.set("parentName", true);  // not a text
    AuthState state;
    EXPECT_TRUE(state.isLoggedIn());
    EXPECT_EQ(state.parentId(), "");
    EXPECT_EQ(state.name(), "");
    EXPECT_EQ(state.familyId(), "");
}

// Refresh starts only strictly past 12 hours: at 12h exactly nothing happens, and at 12h plus 1s
// the logged age is truncated to 12. A future time gives a negative age and no refresh, while a
// missing or non-date timestamp always refreshes.
TEST_F(AuthStateTest, TheTokenAgeDecidesTheRefreshAtStart) {
    struct Case {
        const char* name;
        std::optional<platform::DefaultsValue> stored;  // under authTokenTimestamp
        const char* line;
        bool refreshes;
    };
    // Every case measures its stored time from this single instant.
    const platform::WallTime t = now();
    const Case cases[] = {
        {"11 hours old", t - 11h, "[AuthState] Token is 11 hours old, no refresh needed", false},
        {"exactly 12 hours old", t - 12h, "[AuthState] Token is 12 hours old, no refresh needed", false},
        {"one second over 12 hours", t - 12h - 1s, "[AuthState] Token is 12 hours old, refreshing proactively", true},
        {"30 hours in the future", t + 30h, "[AuthState] Token is -30 hours old, no refresh needed", false},
        {"no time stored", std::nullopt, "[AuthState] No token timestamp found, attempting refresh", true},
        {"a time that is not a date", std::string("yesterday"),
         "[AuthState] No token timestamp found, attempting refresh", true},
    };
    // One scripted answer serves all three refreshing cases.
    service.on("POST", refreshPath, json(200, authBody("fresh")));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeSession("old-token");
        if (c.stored)
            defaults.set(AuthState::tokenTimestampKey, *c.stored);
        else
            defaults.remove(AuthState::tokenTimestampKey);
        platform::LogCapture logs;
        AuthState state;
        EXPECT_TRUE(logs.contains(c.line)) << ::testing::PrintToString(logs.lines());
        EXPECT_EQ(startedRefresh(logs), c.refreshes);
        if (c.refreshes) {
            // Success shows when the state stamps its save time with the current clock.
            ASSERT_TRUE(runUntil([&] { return state.tokenSavedAt() == now(); }));
            // The client calls its first caller before it clears its refresh flag; the next case
            // must start a refresh of its own, not join this one.
            ASSERT_TRUE(runUntil([&] { return !client->isRefreshingToken(); }));
        }
        // Drops the refreshed token so the next case begins with only what storeSession plants.
        keychain.remove(service_, "authToken");
        platform::installKeychain(&keychain);
    }
    // Only the three refreshing cases send a request.
    EXPECT_EQ(service.requestCount(), 3u);
}

// Signed out, the check writes nothing and sends nothing. Signed in with a fresh stamp, the check
// run on activation reads the loop clock: 12h is still inside the limit and 12h plus 1s is past
// it.
TEST_F(AuthStateTest, AgeCheckOnActivationUsesTheClockAndDoesNothingWhenSignedOut) {
    service.on("POST", refreshPath, json(200, authBody("fresh")));
    {
        platform::LogCapture logs;
        AuthState signedOut;
        signedOut.refreshTokenIfNeeded();
        // Construction's line is the only one, so the check itself logged nothing.
        EXPECT_EQ(logs.lines().size(), 1u);  // only loadState's line
    }
    storeSession("old-token");
    defaults.set(AuthState::tokenTimestampKey, now());
    AuthState state;
    // Exactly 12 hours: equal to the limit, so no refresh yet.
    loop.advance(12h);
    platform::LogCapture logs;
    state.refreshTokenIfNeeded();
    EXPECT_FALSE(startedRefresh(logs));
    loop.advance(1s);
    state.refreshTokenIfNeeded();
    EXPECT_TRUE(startedRefresh(logs));
    ASSERT_TRUE(runUntil([&] { return storedToken() == "fresh"; }));
    // The refresh request authenticates with the token that was stored before.
    EXPECT_EQ(service.requests().at(0).header("Authorization"), "Bearer old-token");
}

// With no timestamp, construction refreshes. The answer's token, email and parent id replace the
// stored ones and the stamp becomes the time of the refresh, while familyId, which the answer does
// not carry, keeps its stored value.
TEST_F(AuthStateTest, ASuccessfulRefreshStoresTheNewSessionAndTime) {
    storeSession("old-token");
    service.on("POST", refreshPath, json(200, authBody("new-token", "sam@new.example", "Sam P", "p-8")));
    loop.advance(5min);
    AuthState state;
    ASSERT_TRUE(runUntil([&] { return state.tokenSavedAt().has_value(); }));
    EXPECT_EQ(storedToken(), "new-token");
    EXPECT_EQ(state.email(), "sam@new.example");
    EXPECT_EQ(state.parentId(), "p-8");
    EXPECT_EQ(defaults.date(AuthState::tokenTimestampKey), now());
    EXPECT_EQ(state.familyId(), "f-3");
}

// A 401 on refresh is only logged. The parent stays signed in with the old token and identity, and
// tokenSavedAt stays empty because no stamp was ever stored.
TEST_F(AuthStateTest, ARejectedRefreshLeavesTheSessionAsItWas) {
    storeSession("old-token");
    service.on("POST", refreshPath, Answer{401});
    platform::LogCapture logs;
    AuthState state;
    ASSERT_TRUE(runUntil([&] { return logs.contains("[AuthState] Token expired beyond grace period"); }));
    EXPECT_TRUE(logs.contains("[AuthState] Token refresh failed: Please log in again"));
    EXPECT_TRUE(logs.contains("[AuthState] Token expired beyond grace period, user needs to re-login"));
    EXPECT_TRUE(state.isLoggedIn());
    EXPECT_EQ(storedToken(), "old-token");
    EXPECT_EQ(state.tokenSavedAt(), std::nullopt);
    EXPECT_EQ(defaults.string("parentEmail"), "sam@example.com");
}

// saveLogin signs in, emits isLoggedInChanged once, puts the token only in the keychain, writes
// the identity and stamp to defaults, and logs just the token's length.
TEST_F(AuthStateTest, SaveLoginStoresTheSessionWithoutLoggingTheToken) {
    AuthState state;
    QSignalSpy loggedIn(&state, &AuthState::isLoggedInChanged);
    platform::LogCapture logs;
    records::AuthResponse response{"tok-ÅÅ", "p-1", "pat@example.com", std::nullopt, "Pat Lee", {}, {}, {}};
    loop.advance(90s);
    state.saveLogin(response);
    EXPECT_TRUE(state.isLoggedIn());
    EXPECT_EQ(loggedIn.count(), 1);
    EXPECT_EQ(state.parentId(), "p-1");
    EXPECT_EQ(state.email(), "pat@example.com");
    EXPECT_EQ(state.name(), "Pat Lee");
    EXPECT_EQ(state.tokenSavedAt(), now());
    EXPECT_EQ(storedToken(), "tok-ÅÅ");
    EXPECT_EQ(defaults.string("parentId"), "p-1");
    EXPECT_EQ(defaults.string("parentEmail"), "pat@example.com");
    EXPECT_EQ(defaults.string("parentName"), "Pat Lee");
    EXPECT_EQ(defaults.date("authTokenTimestamp"), now());
    // The token is never copied into defaults.
    EXPECT_FALSE(defaults.value("authToken"));
    // Six characters, whatever their bytes.
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"[AuthState] saveLogin - token saved, length: 6"}));
}

// Qt hands a change to its observers inside the emit; the dashboard that a signed-in session
// brings up is made right there and sends its first requests with the stored token and identity.
TEST_F(AuthStateTest, ASessionIsAnnouncedOnlyOnceItIsStoredAndWhole) {
    // Snapshot taken inside the signal handler: stored token, stored email and the three identity
    // properties.
    struct Seen {
        std::optional<std::string> token;
        std::optional<std::string> storedEmail;
        QString parentId, email, name;
    };
    struct Case {
        const char* name;
        std::function<void(AuthState&)> signIn;
    } cases[] = {
        {"sign-in",
         [](AuthState& s) {
             s.saveLogin({"tok-new", "p-1", "pat@example.com", std::nullopt, "Pat Lee", {}, {}, {}});
         }},
        {"joining a family", [](AuthState& s) { s.login("tok-new", "p-1", "pat@example.com", "Pat Lee"); }},
    };
    // Each case uses a new AuthState and logs out at the end, so the signal fires again in the
    // next case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AuthState state;
        std::optional<Seen> seen;
        QObject::connect(&state, &AuthState::isLoggedInChanged, [&] {
            seen = Seen{storedToken(), defaults.string("parentEmail"), state.parentId(), state.email(), state.name()};
        });
        c.signIn(state);
        // An empty snapshot means isLoggedInChanged was never emitted.
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->token, "tok-new");
        EXPECT_EQ(seen->storedEmail, "pat@example.com");
        EXPECT_EQ(seen->parentId, "p-1");
        EXPECT_EQ(seen->email, "pat@example.com");
        EXPECT_EQ(seen->name, "Pat Lee");
        state.logout();
    }
}

// When the keychain refuses the write, saveLogin and login both return false and leave everything
// untouched: not signed in, no signal, no stamp, no identity in defaults. The refusal is logged
// with its user-facing message.
TEST_F(AuthStateTest, ASessionTheKeychainRefusesIsNeitherStoredNorAnnounced) {
    test::RefusingKeychain refusing;
    platform::installKeychain(&refusing);
    AuthState state;
    QSignalSpy announced(&state, &AuthState::isLoggedInChanged);
    platform::LogCapture logs;
    EXPECT_FALSE(state.saveLogin({"tok-new", "p-1", "pat@example.com", std::nullopt, "Pat Lee", {}, {}, {}}));
    EXPECT_FALSE(state.login("tok-join", "p-2", "kim@example.com", "Kim"));
    EXPECT_FALSE(state.isLoggedIn());
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(state.tokenSavedAt(), std::nullopt);
    EXPECT_FALSE(defaults.value("parentEmail"));
    EXPECT_FALSE(defaults.value("authTokenTimestamp"));
    EXPECT_TRUE(
        logs.contains("[AuthState] saveLogin - session not stored: Your sign-in could not be saved securely "
                      "on this device. Please try again."));
    // The refusing keychain is a local, so the fixture's own is put back before it goes out of
    // scope.
    platform::installKeychain(&keychain);
}

// logout emits isLoggedInChanged first and then the four identity signals in this order; the
// identity is already empty when the first handler runs.
TEST_F(AuthStateTest, LogoutAnnouncesTheSignOutFirstThenForgetsTheToken) {
    storeSession("token");
    defaults.set(AuthState::tokenTimestampKey, now());
    AuthState state;
    std::vector<std::string> announced;
    QString emailWhenSignedOut = "unset";
    QObject::connect(&state, &AuthState::isLoggedInChanged, [&] {
        announced.push_back("isLoggedIn");
        emailWhenSignedOut = state.email();
    });
    QObject::connect(&state, &AuthState::parentIdChanged, [&] { announced.push_back("parentId"); });
    QObject::connect(&state, &AuthState::emailChanged, [&] { announced.push_back("email"); });
    QObject::connect(&state, &AuthState::nameChanged, [&] { announced.push_back("name"); });
    QObject::connect(&state, &AuthState::familyIdChanged, [&] { announced.push_back("familyId"); });
    state.logout();
    EXPECT_EQ(announced, (std::vector<std::string>{"isLoggedIn", "parentId", "email", "name", "familyId"}));
    EXPECT_EQ(emailWhenSignedOut, "");
    EXPECT_EQ(storedToken(), std::nullopt);
}

// login, as used when joining a family, keeps the stamp from the earlier saveLogin even across a
// logout and 13 hours. The next check therefore sees a 13-hour-old token. The log reports length
// 12 for "joined-token".
TEST_F(AuthStateTest, JoiningAFamilyKeepsTheEarlierTokenTime) {
    AuthState state;
    state.saveLogin({"first", "p-1", "pat@example.com", std::nullopt, "Pat", {}, {}, {}});
    const auto firstTime = now();
    state.logout();
    loop.advance(13h);
    platform::LogCapture logs;
    state.login("joined-token", "p-2", "kim@example.com", "Kim");
    EXPECT_TRUE(state.isLoggedIn());
    EXPECT_EQ(state.parentId(), "p-2");
    EXPECT_EQ(storedToken(), "joined-token");
    EXPECT_EQ(state.tokenSavedAt(), firstTime);
    EXPECT_EQ(defaults.date("authTokenTimestamp"), firstTime);
    EXPECT_EQ(logs.lines(), (std::vector<std::string>{"[AuthState] login - token saved, length: 12"}));
    // The kept older time decides the next check.
    service.on("POST", refreshPath, json(200, authBody("fresh")));
    state.refreshTokenIfNeeded();
    EXPECT_TRUE(logs.contains("[AuthState] Token is 13 hours old, refreshing proactively"));
}

// logout removes the token and the parent id, email and name, but keeps the stamp, familyId, the
// remembered credentials and the device role.
TEST_F(AuthStateTest, LogoutForgetsTheSessionButKeepsWhatOutlivesIt) {
    storeSession("token");
    defaults.set(AuthState::tokenTimestampKey, now());
    remember("pat@example.com", "secret1");
    defaults.set("com.norvanta.deviceRole", std::string("parent"));
    AuthState state;
    QSignalSpy loggedIn(&state, &AuthState::isLoggedInChanged);
    state.logout();
    EXPECT_FALSE(state.isLoggedIn());
    EXPECT_EQ(loggedIn.count(), 1);
    EXPECT_EQ(state.parentId(), "");
    EXPECT_EQ(state.email(), "");
    EXPECT_EQ(state.name(), "");
    EXPECT_EQ(state.familyId(), "");
    EXPECT_EQ(storedToken(), std::nullopt);
    for (const char* key : {"parentId", "parentEmail", "parentName"}) {
        EXPECT_FALSE(defaults.value(key)) << key;
    }
    EXPECT_EQ(state.tokenSavedAt(), now());
    EXPECT_TRUE(defaults.date("authTokenTimestamp"));
    EXPECT_EQ(defaults.string("familyId"), "f-3");
    EXPECT_EQ(keychainText("savedEmail"), "pat@example.com");
    EXPECT_EQ(keychainText("savedPassword"), "secret1");
    EXPECT_EQ(defaults.string("com.norvanta.deviceRole"), "parent");
}

// A refresh answer that arrives after the parent signed out must not sign the parent back in.
TEST_F(AuthStateTest, ARefreshAnsweredAfterLogoutLeavesTheParentSignedOut) {
    // A 300ms delay keeps the refresh in flight while the parent logs out.
    storeSession("old-token");
    service.on("POST", refreshPath, [](const test::RecordedRequest&) {
        auto answer = json(200, authBody("late-token"));
        answer.delay = 300ms;
        return answer;
    });
    platform::LogCapture logs;
    AuthState state;
    // Waits on the service side until the refresh request has arrived.
    ASSERT_TRUE(service.waitForRequests(1));
    state.logout();
    // The prefix matches the success line or the failure line, whichever the late answer produces.
    ASSERT_TRUE(runUntil([&] { return logs.contains("[AuthState] Token refresh"); }));
    // Runs any work the answer queued before the state is checked.
    loop.runPending();
    EXPECT_FALSE(state.isLoggedIn());
    EXPECT_EQ(storedToken(), std::nullopt);
    EXPECT_FALSE(defaults.value("parentEmail"));
}

// The same, with a client that hands the late success over as a success: the session object's own
// guard decides, also when a new session began in between.
class HeldRefreshClient final : public client::NetworkService {
public:
    using NetworkService::NetworkService;
    // Holds the callback instead of sending a request, so the test decides when the refresh
    // answers and what it answers.
    void refreshToken(client::Callback<records::AuthResponse> callback) override {
        held.push_back(std::move(callback));
    }
    std::vector<client::Callback<records::AuthResponse>> held;
};

TEST_F(AuthStateTest, ALateRefreshSuccessNeverReplacesTheSessionThatFollowedLogout) {
    // Uses the fixture client's settings and replaces that client as the application's network
    // service until the end of the test.
    HeldRefreshClient held(client->settings());
    installNetworkService(&held);
    storeSession("old-token");
    AuthState state;
    // Construction without a stamp started exactly one refresh.
    ASSERT_EQ(held.held.size(), 1u);

    state.logout();
    // A success delivered after logout must not store its token or sign the parent back in.
    held.held[0](records::AuthResponse{"late", "p-7", "sam@example.com", std::nullopt, "Sam", {}, {}, {}});
    loop.runPending();
    EXPECT_FALSE(state.isLoggedIn());
    EXPECT_EQ(storedToken(), std::nullopt);

    // Signed out, then signed in as someone else before a stale answer arrives.
    held.held.clear();
    // New session, logout, then a joined session: login keeps saveLogin's stamp, so after 13 hours
    // the check below refreshes for the current session.
    state.saveLogin({"kim-token", "p-9", "kim@example.com", std::nullopt, "Kim", {}, {}, {}});
    state.logout();
    state.login("kim-token-2", "p-9", "kim@example.com", "Kim");
    loop.advance(13h);
    state.refreshTokenIfNeeded();
    ASSERT_EQ(held.held.size(), 1u);
    // This refresh belongs to the current session and is applied.
    held.held[0](records::AuthResponse{"kim-token-3", "p-9", "kim@example.com", std::nullopt, "Kim", {}, {}, {}});
    loop.runPending();
    EXPECT_EQ(storedToken(), "kim-token-3");
    EXPECT_EQ(state.tokenSavedAt(), now());
    // The held client is a local, so the fixture client is reinstalled before it goes away.
    installNetworkService(client.get());
}

// The callback outlives its AuthState. It still logs success, but the stored token is left as it
// was.
TEST_F(AuthStateTest, ARefreshAnswerAfterTheObjectIsGoneDoesNothing) {
    HeldRefreshClient held(client->settings());
    installNetworkService(&held);
    storeSession("old-token");
    {
        AuthState state;
        ASSERT_EQ(held.held.size(), 1u);
    }
    platform::LogCapture logs;
    held.held[0](records::AuthResponse{"late", "p-7", "sam@example.com", std::nullopt, "Sam", {}, {}, {}});
    loop.runPending();
    EXPECT_TRUE(logs.contains("[AuthState] Token refresh successful"));
    EXPECT_EQ(storedToken(), "old-token");
    installNetworkService(client.get());
}

TEST_F(AuthStateTest, DisplayNameAndInitials) {
    struct Case {
        const char* label;
        const char* name;
        const char* email;
        const char* displayName;
        const char* initials;
    } cases[] = {
        {"three words", "mary anne smith", "m@example.com", "mary anne smith", "MA"},
        {"one word of three letters", "bob", "b@example.com", "bob", "BO"},
        {"one letter", "q", "q@example.com", "q", "Q"},
        {"only spaces", "   ", "9lives@example.com", "   ", "9L"},
        {"empty name", "", "pat@example.com", "pat@example.com", "PA"},
        {"empty name and e-mail", "", "", "", ""},
        {"extra spaces between words", "  ann   lee ", "a@example.com", "  ann   lee ", "AL"},
        {"accented and combined letters", "e\u0301lise o\u0308zil", "e@example.com", "e\u0301lise o\u0308zil",
         "E\u0301O\u0308"},
        {"a letter that upper-cases to two", "\u00dfen", "s@example.com", "\u00dfen", "SSE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        AuthState state;
        // login sets the name and email directly without a server answer.
        state.login("t", "p", c.email, c.name);
        EXPECT_EQ(state.displayName(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(state.initials(), QString::fromUtf8(c.initials));
        state.logout();
    }
}

}  // namespace
}  // namespace norvanta::app
