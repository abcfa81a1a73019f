/*
 * Tests the account-creation view model without any interface: how it validates the form, scores
 * the password, fades itself in, sends the account and handles each answer the scripted service
 * gives. Each test makes a screen wired to the fixture's AuthState and RoleManager, fills its
 * texts, calls registerAccount and runs the loop until a signal or state shows the request has
 * ended. Outcomes are read from the recorded request body, the keychain and the screen's alert
 * state. Tests that install another keychain put the fixture's back before they end.
 */
#include "SessionTestSupport.h"

#include "app/AuthState.h"
#include "app/signin/RegisterViewModel.h"

#include <QSignalSpy>

#include <chrono>
#include <memory>

namespace norvanta::app {
namespace {

using namespace std::chrono_literals;
using test::Answer;
using test::authBody;
using test::json;
using test::registerPath;

class RegisterViewTest : public test::SessionTest {
protected:
    // Every screen gets the fixture's auth state and role manager, so signing in and the chosen
    // region are seen through the fixture's members, which outlive each screen.
    std::unique_ptr<RegisterViewModel> makeScreen() {
        auto screen = std::make_unique<RegisterViewModel>();
        screen->setAuthState(&auth);
        screen->setRoleManager(&roles);
        return screen;
    }
    // Sets the five texts in form order and replaces whatever an earlier case left, so one screen
    // can serve a whole case table.
    static void fill(RegisterViewModel& screen, const QString& name, const QString& email, const QString& phone,
                     const QString& password, const QString& confirmation) {
        screen.setName(name);
        screen.setEmail(email);
        screen.setPhone(phone);
        screen.setPassword(password);
        screen.setConfirmPassword(confirmation);
    }
    static void fillValid(RegisterViewModel& screen) {
        fill(screen, "Pat Lee", "pat@example.com", "+61 412 345 678", "secret1", "secret1");
    }
    // Parses the first recorded request. at(0) throws if nothing was sent, so a test fails loudly
    // instead of reading an empty body.
    nlohmann::json sentBody() { return nlohmann::json::parse(service.requests().at(0).body); }

    AuthState auth;
    RoleManager roles;
};

TEST_F(RegisterViewTest, FormValidityFollowsItsRulesInOrder) {
    struct Case {
        const char* name;
        const char* fullName;
        const char* email;
        const char* phone;
        const char* password;
        const char* confirmation;
        bool valid;
    } cases[] = {
        {"all empty", "", "", "", "", "", false},
        {"minimal texts, untrimmed", " ", "@", "+61 412 34", "abcdef", "abcdef", true},
        {"no name", "", "pat@example.com", "0412345678", "secret1", "secret1", false},
        {"e-mail without an at sign", "Pat", "pat.example.com", "0412345678", "secret1", "secret1", false},
        {"no phone", "Pat", "pat@example.com", "", "secret1", "secret1", false},
        {"phone of 9 characters", "Pat", "pat@example.com", "041234567", "secret1", "secret1", false},
        {"phone of 10 user-perceived characters", "Pat", "pat@example.com", "041234567\U0001F44D\U0001F3FD", "secret1",
         "secret1", true},
        {"phone of 9 user-perceived characters in 12 code units", "Pat", "pat@example.com",
         "04123456\U0001F44D\U0001F3FD", "secret1", "secret1", false},
        {"password of five letters twice", "Pat", "pat@example.com", "0412345678", "abcde", "abcde", false},
        {"password of six accented letters", "Pat", "pat@example.com", "0412345678",
         "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", "e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301", true},
        {"confirmation differs in case", "Pat", "pat@example.com", "0412345678", "Secret1", "secret1", false},
        {"confirmation canonically equal", "Pat", "pat@example.com", "0412345678", "caf\u00e9123", "cafe\u0301123",
         true},
        {"confirmation empty", "Pat", "pat@example.com", "0412345678", "secret1", "", false},
    };
    auto screen = makeScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill(*screen, QString::fromUtf8(c.fullName), QString::fromUtf8(c.email), QString::fromUtf8(c.phone),
             QString::fromUtf8(c.password), QString::fromUtf8(c.confirmation));
        EXPECT_EQ(screen->isFormValid(), c.valid);
    }
}

// Scores implied by the table: 1 for at least 6 graphemes, 1 more for at least 8, 1 for any digit
// of any script, 1 for any symbol or punctuation. Spaces count as neither. Levels are Weak 0 for
// scores 0–1, Fair 1 for 2, Good 2 for 3 and Strong 3 for 4. For example, "abcdef1!" gets 1+1+1+1
// = 4, which is Strong, level 3.
TEST_F(RegisterViewTest, PasswordStrengthScoresAndLevels) {
    struct Case {
        const char* name;
        const char* password;
        int score;
        const char* label;
        int level;
    } cases[] = {
        {"empty", "", 0, "Weak", 0},
        {"five letters", "abcde", 0, "Weak", 0},
        {"six lower-case letters", "abcdef", 1, "Weak", 0},
        {"two digits alone", "12", 1, "Weak", 0},
        {"eight letters", "abcdefgh", 2, "Fair", 1},
        {"seven letters and a digit", "abcdefg1", 3, "Good", 2},
        {"six letters, a digit and an exclamation mark", "abcdef1!", 4, "Strong", 3},
        {"a currency sign counts as a symbol", "abcdef\u20ac", 2, "Fair", 1},
        {"an emoji counts as a symbol and once in the length", "abcde\U0001F600", 2, "Fair", 1},
        {"a digit of another script", "abcdef\u0663", 2, "Fair", 1},
        {"punctuation without symbols", "abc-def", 2, "Fair", 1},
        {"a space is neither", "abc def", 1, "Weak", 0},
    };
    auto screen = makeScreen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setPassword(QString::fromUtf8(c.password));
        EXPECT_EQ(screen->passwordStrength(), c.score);
        EXPECT_EQ(screen->strengthLabel(), c.label);
        EXPECT_EQ(screen->strengthLevel(), c.level);
    }
}

// The meter shows whenever the password is non-empty. The warning shows whenever the confirmation
// is non-empty and differs, even when the password is empty, as the last steps check.
TEST_F(RegisterViewTest, TheMeterAndTheMismatchWarningFollowTheTexts) {
    auto screen = makeScreen();
    EXPECT_FALSE(screen->showsStrengthMeter());
    EXPECT_FALSE(screen->showsMismatchWarning());
    screen->setPassword("Secret1");
    EXPECT_TRUE(screen->showsStrengthMeter());
    EXPECT_FALSE(screen->showsMismatchWarning());  // confirmation still empty
    screen->setConfirmPassword("secret1");
    EXPECT_TRUE(screen->showsMismatchWarning());
    screen->setConfirmPassword("Secret1");
    EXPECT_FALSE(screen->showsMismatchWarning());
    screen->setConfirmPassword("x");
    screen->setPassword("");
    EXPECT_FALSE(screen->showsStrengthMeter());
    EXPECT_TRUE(screen->showsMismatchWarning());
    screen->setConfirmPassword("");
    EXPECT_FALSE(screen->showsMismatchWarning());
}

TEST_F(RegisterViewTest, AppearanceFadesInTheHeaderAndTheForm) {
    auto screen = makeScreen();
    EXPECT_EQ(screen->headerOpacity(), 0);
    EXPECT_EQ(screen->formOpacity(), 0);
    EXPECT_EQ(screen->formOffset(), 30);
    // appear() takes effect at once: the values are final right after the call, with no loop run.
    screen->appear();
    EXPECT_EQ(screen->headerOpacity(), 1);
    EXPECT_EQ(screen->formOpacity(), 1);
    EXPECT_EQ(screen->formOffset(), 0);
}

TEST_F(RegisterViewTest, CreatesTheAccountWithTheTextsAsTypedAndTheRegion) {
    // With Singapore chosen the request goes to the "/sg"-prefixed path. Only that path is
    // scripted, so a request on the plain path would get no answer.
    roles.setSelectedRegion(RoleManager::Region::Singapore);
    service.on("POST", "/sg" + registerPath, json(201, authBody("tok-new", "pat@example.com", "Pat Lee")));
    defaults.set(client::NetworkService::regionKey, std::string("singapore"));
    auto screen = makeScreen();
    QSignalSpy dismissed(screen.get(), &RegisterViewModel::dismissed);
    // Leading and trailing spaces in the name and the minimal valid texts check that the body
    // carries exactly what was typed.
    fill(*screen, " Pat Lee ", "@", "+61 412 34", "abcdef", "abcdef");
    screen->registerAccount();
    // Loading starts synchronously inside registerAccount, before any answer arrives.
    EXPECT_TRUE(screen->isLoading());
    ASSERT_TRUE(runUntil([&] { return dismissed.count() == 1; }));
    EXPECT_EQ(sentBody(), (nlohmann::json{{"email", "@"},
                                          {"password", "abcdef"},
                                          {"phone", "+61 412 34"},
                                          {"name", " Pat Lee "},
                                          {"region", "singapore"}}));
    EXPECT_FALSE(screen->isLoading());
    EXPECT_TRUE(auth.isLoggedIn());
    // The stored name comes from the service's answer ("Pat Lee"), not from the padded text that
    // was typed.
    EXPECT_EQ(auth.name(), "Pat Lee");
    EXPECT_EQ(keychainText("authToken"), "tok-new");
    // The remembered sign-in of the sign-in screen is not touched.
    EXPECT_EQ(keychainText("savedEmail"), std::nullopt);
}

// The service made the account, but the device's keychain would not keep the session (its prompt
// cancelled, say). "Please try again" would only lead to "Email already registered": the alert says
// the account exists, and its button hands the address the account was made with to sign-in and
// closes the sheet.
TEST_F(RegisterViewTest, AnAccountTheDeviceCannotKeepSaysItExistsAndLeadsToSignIn) {
    // The refusing keychain stands in for the device's store from here on, so storing the session
    // fails after the service has answered 201.
    test::RefusingKeychain refusing;
    platform::installKeychain(&refusing);
    service.on("POST", registerPath, json(201, authBody("tok-new")));
    auto screen = makeScreen();
    QSignalSpy dismissed(screen.get(), &RegisterViewModel::dismissed);
    QSignalSpy signIn(screen.get(), &RegisterViewModel::signInRequested);
    QSignalSpy announced(&auth, &AuthState::isLoggedInChanged);
    fillValid(*screen);
    screen->registerAccount();
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->showError());
    EXPECT_TRUE(screen->accountCreated());
    EXPECT_EQ(screen->alertTitle(), "Account Created");
    EXPECT_EQ(screen->errorMessage(),
              "Your account was created, but this device could not keep you signed in. Please sign in with your "
              "email and password.");
    EXPECT_EQ(screen->alertButtonText(), "Sign In");
    EXPECT_EQ(dismissed.count(), 0) << "the sheet stays until the person has read why";
    EXPECT_EQ(announced.count(), 0);
    EXPECT_FALSE(auth.isLoggedIn());

    // Changing the e-mail after the account was made must not change the address handed to
    // sign-in. The screen keeps the address that was sent.
    screen->setEmail("changed@example.com");
    screen->closeAlert();
    EXPECT_FALSE(screen->showError());
    ASSERT_EQ(signIn.count(), 1);
    EXPECT_EQ(signIn.at(0).at(0).toString(), "pat@example.com") << "the address the account was made with";
    EXPECT_EQ(dismissed.count(), 1);
    // The alert's Sign In button does not send again, so the request count stays at one.
    EXPECT_EQ(service.requestCount(), 1u);
    // Puts the fixture's keychain back so that keychainText and teardown use it again.
    platform::installKeychain(&keychain);
}

TEST_F(RegisterViewTest, WithoutAChosenRegionTheRequestCarriesNone) {
    // The client still finds its server (the stored region key); the screen's own region is none.
    roles.setSelectedRegion(std::nullopt);
    service.on("POST", registerPath, json(200, authBody("tok-new")));
    auto screen = makeScreen();
    fillValid(*screen);
    screen->registerAccount();
    ASSERT_TRUE(runUntil([&] { return auth.isLoggedIn(); }));
    // Without a chosen region the request uses the plain path and its body has no "region" key at
    // all, not even an empty or null one.
    EXPECT_FALSE(sentBody().contains("region"));
}

// Status-to-message mapping: an "error" field in the JSON body is shown as it stands. A 500 with a
// non-JSON body gives "Unknown error". A bare 403 and a bare 404 give their fixed texts.
TEST_F(RegisterViewTest, FailuresAreShownAndEverythingTypedStays) {
    struct Case {
        const char* name;
        Answer answer;
        const char* message;
    } cases[] = {
        {"the service names the reason", json(409, R"({"error":"Email already registered"})"),
         "Email already registered"},
        {"no reason", Answer{500, {}, "<html>"}, "Unknown error"},
        {"forbidden", Answer{403}, "Access denied"},
        {"not found", Answer{404}, "Resource not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the script first, so the earlier case's answer cannot answer this
        // request.
        service.clearScript();
        service.on("POST", registerPath, c.answer);
        auto screen = makeScreen();
        QSignalSpy dismissed(screen.get(), &RegisterViewModel::dismissed);
        fillValid(*screen);
        screen->registerAccount();
        ASSERT_TRUE(runUntil([&] { return screen->showError(); }));
        EXPECT_EQ(screen->errorMessage(), c.message);
        EXPECT_FALSE(screen->isLoading());
        EXPECT_EQ(dismissed.count(), 0);
        EXPECT_FALSE(auth.isLoggedIn());
        EXPECT_FALSE(screen->accountCreated());
        EXPECT_EQ(screen->alertTitle(), "Error");
        EXPECT_EQ(screen->alertButtonText(), "OK");
        // The spy is made only after the failure, so it counts only what closeAlert emits.
        QSignalSpy signIn(screen.get(), &RegisterViewModel::signInRequested);
        screen->closeAlert();
        EXPECT_FALSE(screen->showError());
        EXPECT_EQ(dismissed.count(), 0) << "a refused account leaves the form for another try";
        EXPECT_EQ(signIn.count(), 0);
        // The password, confirmation and phone survive the failure, and the form stays valid, so
        // the button can be tapped again without retyping.
        EXPECT_EQ(screen->password(), "secret1");
        EXPECT_EQ(screen->confirmPassword(), "secret1");
        EXPECT_EQ(screen->phone(), "+61 412 345 678");
        EXPECT_TRUE(screen->isFormValid());
    }
}

TEST_F(RegisterViewTest, WithNoServerToAskTheAlertSaysSoAndTheButtonIsUsableAgain) {
    // Without the stored region key the client has no server. The screen reports this in its
    // alert, and the request count of zero shows it is caught before anything is sent.
    defaults.remove(client::NetworkService::regionKey);
    auto screen = makeScreen();
    fillValid(*screen);
    screen->registerAccount();
    ASSERT_TRUE(runUntil([&] { return screen->showError(); }));
    EXPECT_EQ(screen->errorMessage(), "No region configured. Please select a region first.");
    EXPECT_FALSE(screen->isLoading());
    EXPECT_EQ(service.requestCount(), 0u);
}

TEST_F(RegisterViewTest, TwoQuickTapsSendOneRequest) {
    service.on("POST", registerPath, json(200, authBody("tok-new")));
    auto screen = makeScreen();
    fillValid(*screen);
    screen->registerAccount();
    // The second call comes while the first is still loading and must be ignored.
    screen->registerAccount();
    ASSERT_TRUE(runUntil([&] { return auth.isLoggedIn(); }));
    // Drains any work still queued, so a second request sent late would also be counted.
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(RegisterViewTest, ClosingDuringTheRequestStillSignsInOnSuccess) {
    service.on("POST", registerPath, [](const test::RecordedRequest&) {
        auto answer = json(200, authBody("tok-new"));
        // The delay keeps the answer pending while the screen is dismissed and destroyed.
        answer.delay = 100ms;
        return answer;
    });
    auto screen = makeScreen();
    QSignalSpy dismissed(screen.get(), &RegisterViewModel::dismissed);
    fillValid(*screen);
    screen->registerAccount();
    screen->dismiss();  // "Back"
    EXPECT_EQ(dismissed.count(), 1);
    // Destroying the screen mid-request checks that storing the session does not depend on the
    // screen object still being alive.
    screen.reset();  // the sheet is gone
    ASSERT_TRUE(runUntil([&] { return auth.isLoggedIn(); }));
    EXPECT_EQ(keychainText("authToken"), "tok-new");
}

}  // namespace
}  // namespace norvanta::app
