/*
 * Drives LoginViewModel against the session fixture's fake network service, in-memory keychain and
 * scripted biometrics. The tests cover the entry animation, prefilling from remembered
 * credentials, form validity, password and biometric sign-in, and how failures are shown. Each
 * screen gets a fresh BiometricAuthManager installed as the shared one, so it reflects the
 * biometry scripted just before it was made. A password sign-in sends the fields as they were at
 * the tap, then saves or forgets the pair by rememberMe, stores the token and logs AuthState in,
 * while biometric sign-in sends the remembered pair and leaves the keychain alone. Failures start
 * no session and store nothing, and an answer that arrives after the screen is destroyed has no
 * effect.
 */
#include "SessionTestSupport.h"

#include "app/AuthState.h"
#include "app/BiometricAuthManager.h"
#include "app/KeychainService.h"
#include "app/signin/LoginViewModel.h"

#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace norvanta::app {
namespace {

using namespace std::chrono_literals;
using platform::BiometricEvaluationError;
using platform::BiometricReply;
using test::Answer;
using test::authBody;
using test::json;
using test::loginPath;

class LoginViewTest : public test::SessionTest {
protected:
    // A sign-in screen as the parent branch makes it, on a device whose biometry is as scripted
    // now (the shared manager is made with the first sign-in screen).
    std::unique_ptr<LoginViewModel> makeScreen() {
        // The new manager replaces any earlier one and is installed as the shared instance before
        // the view model is built, so the screen reads this manager's availability and kind.
        manager = std::make_unique<BiometricAuthManager>();
        BiometricAuthManager::installShared(manager.get());
        auto screen = std::make_unique<LoginViewModel>();
        // Every screen shares the fixture's AuthState and RoleManager, so a session started by one
        // screen is visible to the next.
        screen->setAuthState(&auth);
        screen->setRoleManager(&roles);
        return screen;
    }
    bool settled(const LoginViewModel& screen) {
        // ASSERT_TRUE on this result fails the test when loading never ends.
        return runUntil([&] { return !screen.isLoading(); });
    }
    // Parses a recorded request body as JSON so bodies compare as objects, regardless of key order
    // or spacing.
    nlohmann::json sentBody(std::size_t index = 0) { return nlohmann::json::parse(service.requests().at(index).body); }

    AuthState auth;
    RoleManager roles;
    std::unique_ptr<BiometricAuthManager> manager;
};

TEST_F(LoginViewTest, StartsEmptyAndAnimatesInOnAppearance) {
    auto screen = makeScreen();
    // Before appear the logo is at half scale and hidden, and the form is hidden and 30 points
    // down; appear sets all four end values at once.
    EXPECT_EQ(screen->logoScale(), 0.5);
    EXPECT_EQ(screen->logoOpacity(), 0);
    EXPECT_EQ(screen->formOpacity(), 0);
    EXPECT_EQ(screen->formOffset(), 30);
    screen->appear();
    EXPECT_EQ(screen->logoScale(), 1);
    EXPECT_EQ(screen->logoOpacity(), 1);
    EXPECT_EQ(screen->formOpacity(), 1);
    EXPECT_EQ(screen->formOffset(), 0);
    EXPECT_EQ(screen->email(), "");
    EXPECT_EQ(screen->password(), "");
    EXPECT_FALSE(screen->rememberMe());
    EXPECT_FALSE(screen->hasSavedCredentials());
    EXPECT_FALSE(screen->showsBiometricButton());
}

TEST_F(LoginViewTest, WhatIsRememberedDecidesTheFieldsAndTheBiometricButton) {
    struct Case {
        const char* name;
        const char* email;     // remembered e-mail, or nullptr
        const char* password;  // remembered password, or nullptr
        bool biometryAvailable;
        bool rememberMe;
        bool button;
    } cases[] = {
        {"nothing remembered", nullptr, nullptr, true, false, false},
        {"only the e-mail", "pat@example.com", nullptr, true, true, false},
        {"only the password", nullptr, "secret1", true, false, false},
        {"both, biometry unavailable", "pat@example.com", "secret1", false, true, false},
        {"both, biometry available", "pat@example.com", "secret1", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both items are removed first because the keychain persists across rows.
        keychain.remove("app.norvanta.credentials", "savedEmail");
        keychain.remove("app.norvanta.credentials", "savedPassword");
        if (c.email) KeychainService::shared().save(KeychainService::emailKey, c.email);
        if (c.password) KeychainService::shared().save(KeychainService::passwordKey, c.password);
        // Biometry is set before makeScreen because the manager reads it at construction.
        biometrics.setCanEvaluate(c.biometryAvailable);
        auto screen = makeScreen();
        screen->appear();
        // rememberMe follows whether an e-mail is remembered, the password field is never
        // prefilled, and the button needs both items plus available biometry.
        EXPECT_EQ(screen->email(), c.email ? c.email : "");
        EXPECT_EQ(screen->password(), "");  // never filled in
        EXPECT_EQ(screen->rememberMe(), c.rememberMe);
        EXPECT_EQ(screen->showsBiometricButton(), c.button);
    }
}

TEST_F(LoginViewTest, TheBiometricButtonNamesTheKindOfBiometry) {
    struct Case {
        platform::BiometryKind kind;
        const char* symbol;
        const char* name;
    } cases[] = {
        {platform::biometryFaceID, "faceid", "Face ID"},
        {platform::biometryTouchID, "touchid", "Touch ID"},
        {7, "lock.fill", "Biometric"},
    };
    // The kind decides a symbol name and a label, and the last row's kind gets the generic pair.
    for (const auto& c : cases) {
        biometrics.setBiometryType(c.kind);
        auto screen = makeScreen();
        EXPECT_EQ(screen->biometricSymbol(), c.symbol);
        EXPECT_EQ(screen->biometricName(), c.name);
    }
}

TEST_F(LoginViewTest, FormValidity) {
    struct Case {
        const char* name;
        const char* email;
        const char* password;
        bool valid;
    } cases[] = {
        {"empty", "", "", false},
        {"no at sign", "pat.example.com", "secret", false},
        {"only an at sign", "@", "x", true},
        {"empty password", "pat@example.com", "", false},
        {"a space is a password", "pat@example.com", " ", true},
        {"an ordinary pair", "pat@example.com", "secret1", true},
    };
    // The rows require an '@' somewhere in the e-mail and a non-empty password, with nothing
    // trimmed: a lone '@' and a single-space password both pass.
    auto screen = makeScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setEmail(c.email);
        screen->setPassword(c.password);
        EXPECT_EQ(screen->isFormValid(), c.valid);
    }
}

TEST_F(LoginViewTest, SignInWithRememberMeKeepsTheCredentialsAndStartsTheSession) {
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    auto screen = makeScreen();
    screen->appear();
    screen->setEmail(" Pat@Example.com");
    screen->setPassword("secret 1");
    screen->setRememberMe(true);
    screen->login();
    // Loading is on as soon as login returns because the request completes asynchronously.
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(settled(*screen));
    // Sent exactly as typed.
    EXPECT_EQ(sentBody(), (nlohmann::json{{"email", " Pat@Example.com"}, {"password", "secret 1"}}));
    EXPECT_EQ(keychainText("savedEmail"), " Pat@Example.com");
    EXPECT_EQ(keychainText("savedPassword"), "secret 1");
    EXPECT_TRUE(auth.isLoggedIn());
    EXPECT_EQ(auth.email(), "pat@example.com");
    EXPECT_EQ(keychainText("authToken"), "tok-1");
    EXPECT_FALSE(screen->showError());
}

// The fields may change while the request is under way; only what was sent and accepted is
// remembered.
TEST_F(LoginViewTest, RemembersWhatWasSentNotWhatWasTypedAfterwards) {
    service.on("POST", loginPath, [](const test::RecordedRequest&) {
        auto answer = json(200, authBody("tok-1"));
        // The delay keeps the request in flight while the fields change, and waitForRequests
        // ensures it left with the first values.
        answer.delay = 200ms;
        return answer;
    });
    auto screen = makeScreen();
    screen->setEmail("pat@example.com");
    screen->setPassword("right-password");
    screen->setRememberMe(true);
    screen->login();
    ASSERT_TRUE(service.waitForRequests(1));
    screen->setEmail("someone@else.example");
    screen->setPassword("never-checked");
    ASSERT_TRUE(settled(*screen));
    // The saved pair is the one that was sent, not what the fields hold when the answer arrives.
    EXPECT_EQ(keychainText("savedEmail"), "pat@example.com");
    EXPECT_EQ(keychainText("savedPassword"), "right-password");
}

TEST_F(LoginViewTest, SignInWithRememberMeOffForgetsEarlierCredentials) {
    remember("pat@example.com", "secret1");
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    auto screen = makeScreen();
    screen->appear();
    // A remembered pair makes appear prefill the e-mail and switch rememberMe on; switching it off
    // before signing in removes both items.
    ASSERT_TRUE(screen->rememberMe());
    screen->setRememberMe(false);
    screen->setPassword("secret1");
    screen->login();
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(keychainText("savedEmail"), std::nullopt);
    EXPECT_EQ(keychainText("savedPassword"), std::nullopt);
    EXPECT_TRUE(auth.isLoggedIn());

    // The next sign-in screen starts empty and without the biometric button.
    auth.logout();
    auto next = makeScreen();
    next->appear();
    EXPECT_EQ(next->email(), "");
    EXPECT_FALSE(next->showsBiometricButton());
}

TEST_F(LoginViewTest, AFailedSignInShowsTheErrorAndStoresNothing) {
    struct Case {
        const char* name;
        Answer answer;
        const char* message;
    } cases[] = {
        {"service names the reason", json(400, R"({"error":"Invalid email or password"})"),
         "Invalid email or password"},
        {"service gives no reason", Answer{500, {}, "oops"}, "Unknown error"},
        {"rejected", Answer{401}, "Please log in again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row clears the script and builds a new screen so answers from earlier rows cannot
        // leak in.
        service.clearScript();
        service.on("POST", loginPath, c.answer);
        auto screen = makeScreen();
        screen->setEmail("pat@example.com");
        screen->setPassword("wrong");
        screen->setRememberMe(true);
        screen->login();
        ASSERT_TRUE(settled(*screen));
        EXPECT_TRUE(screen->showError());
        // The message comes from the body's error field, a fixed fallback when there is none, and
        // the re-login text for a 401.
        EXPECT_EQ(screen->errorMessage(), c.message);
        // rememberMe was on, yet nothing is saved because the sign-in failed.
        EXPECT_EQ(keychainText("savedEmail"), std::nullopt);
        EXPECT_FALSE(auth.isLoggedIn());
        // "OK" closes the alert; the fields keep their contents.
        screen->setShowError(false);
        EXPECT_EQ(screen->email(), "pat@example.com");
        EXPECT_EQ(screen->password(), "wrong");
    }
}

TEST_F(LoginViewTest, ASignInTheDeviceCannotKeepSaysSoAndStartsNoSession) {
    test::RefusingKeychain refusing;
    platform::installKeychain(&refusing);
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    // The spy proves AuthState never even announced a login that it then undid.
    QSignalSpy announced(&auth, &AuthState::isLoggedInChanged);
    auto screen = makeScreen();
    screen->setEmail("pat@example.com");
    screen->setPassword("secret1");
    screen->setRememberMe(true);
    screen->login();
    ASSERT_TRUE(settled(*screen));
    // The server accepted, but the keychain refuses every write, so the screen shows the save
    // error, no session starts and no token can be loaded.
    EXPECT_TRUE(screen->showError());
    EXPECT_EQ(screen->errorMessage(), "Your sign-in could not be saved securely on this device. Please try again.");
    EXPECT_FALSE(auth.isLoggedIn());
    EXPECT_EQ(announced.count(), 0);
    EXPECT_EQ(client::NetworkService::loadToken(), std::nullopt);
    // Restores the fixture's keychain before refusing goes out of scope.
    platform::installKeychain(&keychain);
}

TEST_F(LoginViewTest, NoRegionMeansNoServerToAsk) {
    defaults.remove(client::NetworkService::regionKey);
    auto screen = makeScreen();
    screen->setEmail("pat@example.com");
    screen->setPassword("secret1");
    screen->login();
    // Without a stored region the screen fails before sending anything, and loading still ends, so
    // settled returns.
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(screen->errorMessage(), "No region configured. Please select a region first.");
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(LoginViewTest, ASecondTapWhileSigningInSendsNothing) {
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    auto screen = makeScreen();
    screen->setEmail("pat@example.com");
    screen->setPassword("secret1");
    screen->login();
    screen->login();
    screen->loginWithBiometrics();
    ASSERT_TRUE(settled(*screen));
    // runPending drains any queued work so that a late second request would still be counted.
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(LoginViewTest, BiometricSignInUsesTheRememberedPairAndLeavesTheKeychainAlone) {
    remember("pat@example.com", "secret1");
    service.on("POST", loginPath, json(200, authBody("tok-2")));
    auto screen = makeScreen();
    screen->appear();
    ASSERT_TRUE(screen->showsBiometricButton());
    // The rememberMe switch and the typed password are ignored on this path; the remembered pair
    // is sent, and the field keeps its text.
    screen->setRememberMe(false);  // ignored by this way in
    screen->setPassword("typed but unused");
    screen->loginWithBiometrics();
    EXPECT_TRUE(screen->isLoading());
    // The test waits on the login because loading must already be off once the session starts.
    ASSERT_TRUE(runUntil([&] { return auth.isLoggedIn(); }));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(sentBody(), (nlohmann::json{{"email", "pat@example.com"}, {"password", "secret1"}}));
    EXPECT_EQ(screen->password(), "typed but unused");
    // The stored items are neither replaced nor removed by a biometric sign-in.
    EXPECT_EQ(keychainText("savedEmail"), "pat@example.com");
    EXPECT_EQ(keychainText("savedPassword"), "secret1");
}

TEST_F(LoginViewTest, EveryBiometricFailureButCancelShowsItsText) {
    struct Case {
        const char* name;
        BiometricReply reply;
        const char* message;  // nullptr: no alert
    } cases[] = {
        {"cancelled", BiometricReply::failedWith(BiometricEvaluationError::userCancel), nullptr},
        {"fallback", BiometricReply::failedWith(BiometricEvaluationError::userFallback), "Please enter your password"},
        {"locked out", BiometricReply::failedWith(BiometricEvaluationError::biometryLockout),
         "Biometric authentication is locked. Please try again later or use your password."},
        {"not enrolled", BiometricReply::failedWith(BiometricEvaluationError::biometryNotEnrolled),
         "No biometric data is enrolled. Please set up Face ID or Touch ID in Settings."},
        {"failed", BiometricReply::failedWith(BiometricEvaluationError::authenticationFailed), "Authentication failed"},
    };
    remember("pat@example.com", "secret1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        biometrics.setAutomaticReply(c.reply);
        // A new screen is built for each row after the automatic reply is set.
        auto screen = makeScreen();
        screen->appear();
        screen->loginWithBiometrics();
        ASSERT_TRUE(settled(*screen));
        EXPECT_EQ(screen->showError(), c.message != nullptr);
        // A cancel ends loading silently with an empty message, every other failure shows its
        // description text, and no row reaches the network.
        EXPECT_EQ(screen->errorMessage(), c.message ? c.message : "");
    }
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(LoginViewTest, BiometricFailuresFoundBeforeThePromptAreShown) {
    // Remembered at appearance, forgotten before the tap.
    remember("pat@example.com", "secret1");
    auto screen = makeScreen();
    screen->appear();
    // The password is removed after appear, so the button was shown but authenticate finds no
    // credentials.
    keychain.remove("app.norvanta.credentials", "savedPassword");
    screen->loginWithBiometrics();
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(screen->errorMessage(), "No saved credentials found");

    remember("pat@example.com", "secret1");
    biometrics.setCanEvaluate(false);
    // The alert is closed first so the next message is seen on the same screen; that screen's
    // manager checks evaluation again at the tap.
    screen->setShowError(false);
    screen->loginWithBiometrics();
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(screen->errorMessage(), "Biometric authentication is not available on this device");
    EXPECT_TRUE(biometrics.prompts().empty());
}

TEST_F(LoginViewTest, ARejectedRememberedPasswordShowsTheSignInErrorAndKeepsTheItems) {
    remember("pat@example.com", "old-password");
    service.on("POST", loginPath, json(401, R"({"error":"Invalid credentials"})"));
    auto screen = makeScreen();
    screen->appear();
    screen->loginWithBiometrics();
    ASSERT_TRUE(runUntil([&] { return screen->showError(); }));
    // A 401 on the remembered pair shows the re-login text instead of the body's message, and the
    // stored password is kept.
    EXPECT_EQ(screen->errorMessage(), "Please log in again");
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(keychainText("savedPassword"), "old-password");
}

TEST_F(LoginViewTest, AnAnswerAfterTheScreenIsGoneDoesNothing) {
    service.on("POST", loginPath, [](const test::RecordedRequest&) {
        auto answer = json(200, authBody("tok-1"));
        answer.delay = 100ms;
        return answer;
    });
    platform::LogCapture logs;
    auto screen = makeScreen();
    screen->setEmail("pat@example.com");
    screen->setPassword("secret1");
    screen->setRememberMe(true);
    screen->login();
    ASSERT_TRUE(service.waitForRequests(1));
    // The screen is destroyed while its request is delayed; the log line proves the answer came
    // back, and runPending lets any queued continuation run, yet nothing is saved and no session
    // starts.
    screen.reset();
    ASSERT_TRUE(runUntil([&] { return logs.contains("response status: 200"); }));
    loop.runPending();
    EXPECT_EQ(keychainText("savedEmail"), std::nullopt);
    EXPECT_FALSE(auth.isLoggedIn());
}

}  // namespace
}  // namespace norvanta::app
