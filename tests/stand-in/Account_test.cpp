// Accounts and sessions of the stand-in, through our client: registration, sign-in, token expiry
// with the client's refresh-and-retry, the refresh window, and account deletion.

#include "StandInTestSupport.h"
#include "doubles/LogCapture.h"

namespace norvanta::standin::testing {
namespace {

using namespace std::chrono_literals;

class AccountTest : public StandInTest {
protected:
    Result<records::AuthResponse> login(const std::string& email, const std::string& password) {
        return run<records::AuthResponse>([&](auto done) { client->login(email, password, done); });
    }
    Result<records::ChildrenResponse> children() {
        return run<records::ChildrenResponse>([&](auto done) { client->getChildren(done); });
    }
};

TEST_F(AccountTest, RegisterSignsInAndLoginIssuesAFreshWorkingToken) {
    auto account = registerParent("pat@example.com", "Pat");
    EXPECT_EQ(account.email, "pat@example.com");
    EXPECT_EQ(account.name, "Pat");
    EXPECT_FALSE(account.parentId.empty());
    const std::string first = currentToken();
    EXPECT_EQ(first, account.token);
    ASSERT_TRUE(children());

    // E-mail addresses are matched without regard to letter case.
    auto again = login("PAT@example.com", "secret-pass");
    ASSERT_TRUE(again) << describe(again);
    EXPECT_EQ(again->parentId, account.parentId);
    EXPECT_NE(again->token, first);
    EXPECT_TRUE(children());
}

TEST_F(AccountTest, RegistrationRefusesBadInputWithTheServicesMessage) {
    registerParent("taken@example.com");
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        const char* fullName;
        std::optional<std::string> region;
        const char* message;
    };
    const Case cases[] = {
        {"address already used, in another case",
         "TAKEN@example.com",
         "secret-pass",
         "Kim",
         {},
         "Email already registered"},
        {"address without @", "kim.example.com", "secret-pass", "Kim", {}, "A valid email address is required"},
        {"password of five characters",
         "kim@example.com",
         "12345",
         "Kim",
         {},
         "Password must be at least 6 characters"},
        {"name of spaces only", "kim@example.com", "secret-pass", "   ", {}, "Name is required"},
        {"unknown region", "kim@example.com", "secret-pass", "Kim", std::string("mars"), "Unknown region"},
    };
    for (const Case& c : cases) {
        auto result = run<records::AuthResponse>(
            [&](auto done) { client->registerAccount(c.email, c.password, "", c.fullName, c.region, done); });
        EXPECT_EQ(networkError(result), NetworkError::serverError(c.message)) << c.name;
    }
}

// A refused sign-in is a 400 with the service's text, so the sign-in screen says what went wrong
// rather than "Please log in again".
TEST_F(AccountTest, WrongPasswordOrUnknownAddressIsRefusedAndKeepsTheOldToken) {
    registerParent("pat@example.com");
    const std::string token = currentToken();
    const auto refused = NetworkError::serverError("Invalid email or password");
    EXPECT_EQ(networkError(login("pat@example.com", "wrong-pass")), refused);
    EXPECT_EQ(networkError(login("nobody@example.com", "secret-pass")), refused);
    EXPECT_EQ(currentToken(), token);
}

// An e-mail that no account can have (longer than an address may be, or without "@") is refused
// at once with registration's words, before anything of it is kept or counted: however many such
// sign-ins one address sends, it stays free to sign in. An address of the longest length is still
// checked as any other.
TEST_F(AccountTest, AnEmailNoAccountCanHaveIsRefusedAtOnceAndNotCounted) {
    registerParent("pat@example.com", "Pat", "secret-pass");
    const auto invalid = NetworkError::serverError("A valid email address is required");
    const std::string domain = "@example.com";
    const std::string longest = std::string(254 - domain.size(), 'a') + domain;
    struct Case {
        const char* name;
        std::string email;
    };
    const Case cases[] = {
        {"one character too long", "a" + longest},
        {"100 KB", std::string(100 * 1024, 'x') + domain},
        {"no at sign", "pat.example.com"},
    };
    for (const Case& c : cases) {
        for (std::size_t i = 0; i < options.limits.failedSignInsPerSource + 1; ++i) {
            ASSERT_EQ(networkError(login(c.email, "secret-pass")), invalid) << c.name << ", attempt " << i + 1;
        }
    }
    EXPECT_EQ(networkError(login(longest, "secret-pass")), NetworkError::serverError("Invalid email or password"));
    auto signedIn = login("pat@example.com", "secret-pass");
    EXPECT_TRUE(signedIn) << describe(signedIn);
}

TEST_F(AccountTest, PasswordsNeverReachTheLog) {
    options.logRequests = true;
    start();
    platform::LogCapture capture;
    registerParent("pat@example.com", "Pat", "very-secret-words");
    ASSERT_TRUE(login("pat@example.com", "very-secret-words"));
    EXPECT_TRUE(capture.contains("[StandIn] POST /api/v1/auth/login -> 200"));
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.find("very-secret-words"), std::string::npos) << line;
        if (line.starts_with("[StandIn]")) {
            EXPECT_EQ(line.find(currentToken()), std::string::npos) << line;
        }
    }
}

TEST_F(AccountTest, ExpiredTokenIsRefreshedByTheClientAndTheRequestSucceeds) {
    registerParent();
    const std::string old = currentToken();
    loop.advance(options.tokenLifetime + 1s);
    auto result = children();
    ASSERT_TRUE(result) << describe(result);
    EXPECT_NE(currentToken(), old);

    // The spent token cannot be refreshed a second time.
    useToken(old);
    auto refreshed = run<records::AuthResponse>([&](auto done) { client->refreshToken(done); });
    EXPECT_EQ(networkError(refreshed), NetworkError::unauthorized());
}

TEST_F(AccountTest, TokenPastItsRefreshWindowEndsTheSession) {
    registerParent();
    loop.advance(options.refreshWindow + 1s);
    EXPECT_EQ(networkError(children()), NetworkError::unauthorized());
}

TEST_F(AccountTest, MissingOrForeignTokenIsUnauthorized) {
    registerParent();
    useToken("not-a-token-the-service-issued");
    EXPECT_EQ(networkError(children()), NetworkError::unauthorized());
}

// A wrong password is refused as not authorised, which the settings screen shows as "Incorrect
// password. Please try again."; the parent stays signed in and can try again.
TEST_F(AccountTest, DeleteAccountChecksThePasswordThenEndsTheAccount) {
    registerParent("pat@example.com", "Pat", "secret-pass");
    auto wrong = run<void>([&](auto done) { client->deleteAccount("nope-nope", done); });
    EXPECT_EQ(networkError(wrong), NetworkError::unauthorized());
    ASSERT_TRUE(children()) << "a wrong password must not end the session";

    auto deleted = run<void>([&](auto done) { client->deleteAccount("secret-pass", done); });
    ASSERT_TRUE(deleted) << describe(deleted);
    EXPECT_EQ(networkError(children()), NetworkError::unauthorized());
    EXPECT_EQ(networkError(login("pat@example.com", "secret-pass")),
              NetworkError::serverError("Invalid email or password"));
    // The address is free again.
    registerParent("pat@example.com");
}

}  // namespace
}  // namespace norvanta::standin::testing
