// The sign-in and account-creation screens offscreen: made as the parent branch makes them,
// operated by touch and keyboard, checked by what they show and what reaches the service.

#include "QmlHarness.h"
#include "SessionTestSupport.h"

#include "app/AuthState.h"
#include "app/BiometricAuthManager.h"
#include "app/RoleManager.h"

#include <QAccessible>
#include <QColor>
#include <QKeySequence>

#include <chrono>
#include <memory>

namespace norvanta::app {
namespace {

using namespace std::chrono_literals;
using test::Answer;
using test::authBody;
using test::json;
using test::loginPath;
using test::registerPath;

// Puts a keychain in force for one scope and gives the fixture's back when the scope ends, however
// it ends: a failed assertion returns early, and the fixture's teardown, which answers what is still
// in flight, must not reach a keychain that has gone.
class KeychainInForce {
public:
    // Installs `during` at once. Only the keychain to restore is kept, so the `after` keychain
    // must outlive this guard.
    KeychainInForce(platform::Keychain& during, platform::Keychain& after) : after_(after) {
        platform::installKeychain(&during);
    }
    ~KeychainInForce() { platform::installKeychain(&after_); }
    // Copying is deleted so that exactly one destructor restores the keychain.
    KeychainInForce(const KeychainInForce&) = delete;
    KeychainInForce& operator=(const KeychainInForce&) = delete;

private:
    platform::Keychain& after_;
};

class SignInScreensTest : public test::SessionTest {
protected:
    // Each test starts with a fresh shared biometric manager, installed before any screen is
    // shown, because the sign-in screen takes the shared one.
    SignInScreensTest() {
        manager = std::make_unique<BiometricAuthManager>();
        BiometricAuthManager::installShared(manager.get());
    }
    ~SignInScreensTest() override {
        // Checked when the fixture is destroyed, after the test body and its guards have ended.
        EXPECT_EQ(&platform::keychain(), &keychain) << "a test left a keychain of its own in force";
    }
    bool showLogin() {
        // "animated: false" makes transitions immediate, so visibility can be checked right after
        // a tap. Both screens get the fixture's auth state and role manager as their context.
        return ui.show("LoginView", "animated: false",
                       {{"authState", QVariant::fromValue(&auth)}, {"roleManager", QVariant::fromValue(&roles)}});
    }
    bool showRegister() {
        return ui.show("RegisterView", "animated: false",
                       {{"authState", QVariant::fromValue(&auth)}, {"roleManager", QVariant::fromValue(&roles)}});
    }
    // Runs the main queue until `done`, letting Qt update the scene meanwhile.
    bool settle(const std::function<bool()>& done) {
        const bool ok = runUntil([&] {
            QCoreApplication::processEvents();
            return done();
        });
        QCoreApplication::processEvents();
        return ok;
    }
    // Credentials remembered on a device with biometry of `kind`, as the sign-in screen's shared
    // manager finds it when first made.
    void rememberOnADeviceWith(platform::BiometryKind kind) {
        remember("pat@example.com", "secret1");
        // The biometry type is set before the replacement manager is made, which is the moment the
        // manager reads it.
        biometrics.setBiometryType(kind);
        manager = std::make_unique<BiometricAuthManager>();
        BiometricAuthManager::installShared(manager.get());
    }
    // Checks find first, so a control that is not in the scene counts as disabled instead of
    // dereferencing null.
    bool enabled(const char* name) { return ui.find(name) && ui.find(name)->isEnabled(); }
    // Types a complete account into the register sheet, shown alone or over sign-in.
    void typeAccount(const QString& email) {
        // The "registerView/" prefix picks the sheet's fields, since the sign-in screen beneath it
        // has fields of the same names, such as emailField and passwordField.
        ui.type("registerView/nameField", "Pat Lee");
        ui.type("registerView/emailField", email);
        ui.type("registerView/phoneField", "0412345678");
        ui.type("registerView/passwordField", "secret1");
        ui.type("registerView/confirmPasswordField", "secret1");
    }

    AuthState auth;
    RoleManager roles;
    // Owns the manager that installShared points at; replacing it also replaces the shared
    // instance.
    std::unique_ptr<BiometricAuthManager> manager;
    test::QmlHarness ui;
};

TEST_F(SignInScreensTest, LoginShowsItsTextsAndStartsEmpty) {
    ASSERT_TRUE(showLogin());
    EXPECT_EQ(ui.text("brandTitle"), "Norvanta");
    EXPECT_EQ(ui.text("brandSubtitle"), "Parent Dashboard");
    EXPECT_EQ(ui.text("brandTagline"), "Protect your family's digital life");
    EXPECT_EQ(ui.text("signInButton/buttonLabel"), "Sign In");
    EXPECT_EQ(ui.text("inviteCaption"), "Have an invite code from another parent?");
    EXPECT_EQ(ui.find("passwordField")->property("placeholderText").toString(), "Enter your password");
    EXPECT_EQ(ui.text("emailField"), "");
    // Nothing is typed, so sign-in is disabled. Nothing is remembered, so there is no biometric
    // button, and the switch starts off with the "square" symbol.
    EXPECT_FALSE(enabled("signInButton"));
    EXPECT_FALSE(ui.isShown("biometricButton"));
    EXPECT_FALSE(ui.isShown("loginErrorAlert"));
    EXPECT_EQ(ui.find("rememberMeSwitch")->property("checked").toBool(), false);
    EXPECT_EQ(ui.find("rememberMeSwitch/switchSymbol")->property("name").toString(), "square");
    // The pale off track is outlined, so that it shows on the white card.
    QObject* track = ui.find("rememberMeSwitch/switchTrack");
    ASSERT_TRUE(track);
    EXPECT_GE(track->property("border").value<QObject*>()->property("width").toReal(), 1.0);
}

TEST_F(SignInScreensTest, TypingAndTappingSignsInAndRemembers) {
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    ASSERT_TRUE(showLogin());
    ui.type("emailField", "pat@example.com");
    // An e-mail alone does not enable sign-in; the password is needed too.
    EXPECT_FALSE(enabled("signInButton"));
    ui.type("passwordField", "secret1");
    EXPECT_TRUE(enabled("signInButton"));
    ui.tap("rememberMeSwitch");
    EXPECT_EQ(ui.find("rememberMeSwitch/switchSymbol")->property("name").toString(), "checkmark.square.fill");
    ui.tap("signInButton");
    // While the request is pending the button shows its spinner and is disabled, which blocks a
    // second tap.
    EXPECT_TRUE(ui.isShown("signInButton/buttonSpinner"));
    EXPECT_FALSE(enabled("signInButton"));
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    EXPECT_EQ(nlohmann::json::parse(service.requests().at(0).body),
              (nlohmann::json{{"email", "pat@example.com"}, {"password", "secret1"}}));
    // The password is saved only because the switch was turned on before signing in.
    EXPECT_EQ(keychainText("savedPassword"), "secret1");
}

TEST_F(SignInScreensTest, AFailureShowsTheAlertUntilOK) {
    service.on("POST", loginPath, json(400, R"({"error":"Invalid email or password"})"));
    ASSERT_TRUE(showLogin());
    ui.type("emailField", "pat@example.com");
    ui.type("passwordField", "wrong");
    ui.tap("signInButton");
    ASSERT_TRUE(settle([&] { return ui.isShown("loginErrorAlert"); }));
    EXPECT_EQ(ui.text("alertTitle"), "Error");
    EXPECT_EQ(ui.text("alertMessage"), "Invalid email or password");
    // After OK the typed e-mail is kept and the button is enabled again for another try.
    ui.tap("alertOkButton");
    EXPECT_FALSE(ui.isShown("loginErrorAlert"));
    EXPECT_EQ(ui.text("emailField"), "pat@example.com");
    EXPECT_TRUE(enabled("signInButton"));
}

TEST_F(SignInScreensTest, RememberedCredentialsFillTheEmailAndOfferBiometrics) {
    rememberOnADeviceWith(platform::biometryTouchID);
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    ASSERT_TRUE(showLogin());
    // The remembered e-mail is filled in, but the password never is; the biometric button is
    // offered instead.
    EXPECT_EQ(ui.text("emailField"), "pat@example.com");
    EXPECT_EQ(ui.text("passwordField"), "");
    EXPECT_TRUE(ui.find("rememberMeSwitch")->property("checked").toBool());
    ASSERT_TRUE(ui.isShown("biometricButton"));
    EXPECT_EQ(ui.text("biometricButton/buttonLabel"), "Sign in with Touch ID");
    ui.tap("biometricButton");
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    // A biometric sign-in shows exactly one prompt before the login request.
    EXPECT_EQ(biometrics.prompts().size(), 1u);
}

TEST_F(SignInScreensTest, SignUpOpensAccountCreationAndBackClosesIt) {
    ASSERT_TRUE(showLogin());
    EXPECT_FALSE(ui.isShown("registerView"));
    ui.tap("signUpButton");
    ASSERT_TRUE(ui.isShown("registerView"));
    EXPECT_EQ(ui.text("registerTitle"), "Create Account");
    ui.tap("backButton");
    // Lets the close be processed before checking that the sheet is hidden and the model flag is
    // cleared.
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("registerView"));
    EXPECT_FALSE(ui.screen->property("model").value<QObject*>()->property("showRegister").toBool());
    // Every presentation starts afresh: what was typed into the last one is gone.
    ui.tap("signUpButton");
    ui.type("nameField", "Pat");
    ASSERT_EQ(ui.text("nameField"), "Pat");
    ui.tap("backButton");
    QCoreApplication::processEvents();
    ui.tap("signUpButton");
    ASSERT_TRUE(ui.isShown("registerView"));
    // The name typed into the previous presentation is not carried over to the next one.
    EXPECT_EQ(ui.text("nameField"), "");
}

TEST_F(SignInScreensTest, JoinExistingFamilyOpensItsSheet) {
    ASSERT_TRUE(showLogin());
    ui.tap("joinFamilyButton");
    ASSERT_TRUE(ui.isShown("joinFamilyView"));
    EXPECT_TRUE(ui.isShown("inviteCodeCard"));
    // The join sheet's leading navigation button closes it, the same way Back closes the register
    // sheet.
    ui.tap("sheetLeadingButton");
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("joinFamilyView"));
}

// A join the service accepted but whose session this device could not keep: the sheet says that
// the account exists, and its one button brings the person back to sign-in with the address filled.
TEST_F(SignInScreensTest, AJoinTheDeviceCannotKeepComesBackToSignInWithTheJoinedAddress) {
    test::RefusingKeychain refusing;
    // The guard puts the fixture's keychain back however this test ends, which the fixture's
    // destructor then checks.
    const KeychainInForce inForce(refusing, keychain);
    // Only the upper-case code's path is scripted, so the test relies on the typed "abc123" being
    // upper-cased before the lookup.
    service.on("GET", "/api/v1/family/invite/ABC123", json(200, R"({"valid":true,"family_name":"The Lees"})"));
    service.on(
        "POST", "/api/v1/family/join",
        json(
            201,
            R"({"message":"Joined","token":"joined-token","parent_id":"p-9","family_id":"f-1","family_name":"The Lees","role":"member"})"));
    ASSERT_TRUE(showLogin());
    ui.tap("joinFamilyButton");
    ASSERT_TRUE(ui.isShown("joinFamilyView"));
    ui.type("inviteCodeField", "abc123");
    ui.tap("validateCodeButton");
    // A valid code makes the account card appear; the account fields below exist only after that.
    ASSERT_TRUE(settle([&] { return ui.isShown("accountCard"); }));
    ui.type("displayNameField", "Sam");
    // The prefix picks the join sheet's field rather than the sign-in field of the same name
    // beneath it.
    ui.type("joinFamilyView/emailField", "sam@example.com");
    ui.type("joinFamilyView/passwordField", "secret1");
    ui.type("confirmPasswordField", "secret1");
    ui.tap("joinButton");
    ASSERT_TRUE(settle([&] { return ui.isShown("joinErrorAlert"); }));
    EXPECT_EQ(ui.text("joinErrorAlert/alertTitle"), "Account Created");
    EXPECT_EQ(ui.text("joinErrorAlert/alertMessage"),
              "Your account was created and you have joined the family, but this device could not keep you signed "
              "in. Please sign in with your email and password.");
    ASSERT_TRUE(ui.find("joinErrorAlert/alertOkButton"));
    // The button is checked through its accessible name, which reads "Sign In" because the account
    // already exists.
    EXPECT_EQ(ui.find("joinErrorAlert/alertOkButton")->property("accessibleName").toString(), "Sign In");

    ui.tap("joinErrorAlert/alertOkButton");
    ASSERT_TRUE(settle([&] { return !ui.isShown("joinFamilyView"); })) << "the sheet gives way to sign-in";
    // The joined address reaches the sign-in screen's e-mail field, and nobody is signed in, since
    // no session could be stored.
    EXPECT_EQ(ui.text("loginScroll/emailField"), "sam@example.com");
    EXPECT_FALSE(auth.isLoggedIn());
}

// An account the service made but whose session this device could not keep: the sheet says that
// the account exists, and its one button brings the person back to sign-in with the address filled.
TEST_F(SignInScreensTest, AnAccountTheDeviceCannotKeepComesBackToSignInWithItsAddress) {
    test::RefusingKeychain refusing;
    const KeychainInForce inForce(refusing, keychain);
    service.on("POST", registerPath, json(201, authBody("tok-new")));
    ASSERT_TRUE(showLogin());
    ui.tap("signUpButton");
    ASSERT_TRUE(ui.isShown("registerView"));
    typeAccount("pat@example.com");
    ui.tap("createAccountButton");
    ASSERT_TRUE(settle([&] { return ui.isShown("registerErrorAlert"); }));
    EXPECT_EQ(ui.text("registerErrorAlert/alertTitle"), "Account Created");
    EXPECT_EQ(ui.text("registerErrorAlert/alertMessage"),
              "Your account was created, but this device could not keep you signed in. Please sign in with your "
              "email and password.");
    ASSERT_TRUE(ui.find("registerErrorAlert/alertOkButton"));
    EXPECT_EQ(ui.find("registerErrorAlert/alertOkButton")->property("accessibleName").toString(), "Sign In");

    ui.tap("registerErrorAlert/alertOkButton");
    ASSERT_TRUE(settle([&] { return !ui.isShown("registerView"); })) << "the sheet gives way to sign-in";
    EXPECT_EQ(ui.text("loginScroll/emailField"), "pat@example.com");
    EXPECT_FALSE(auth.isLoggedIn());
    // Going back to sign-in sends no second request.
    EXPECT_EQ(service.requestCount(), 1u);
}

TEST_F(SignInScreensTest, RegisterShowsTheMeterTheWarningAndCreatesTheAccount) {
    service.on("POST", registerPath, json(200, authBody("tok-new")));
    // Shown on its own here, without the sign-in screen beneath, so the unprefixed names are
    // unambiguous.
    ASSERT_TRUE(showRegister());
    EXPECT_EQ(ui.text("registerSubtitle"), "Start protecting your family today");
    EXPECT_EQ(ui.text("phoneHint"), "Used for account recovery");
    EXPECT_EQ(ui.text("termsText"), "By creating an account, you agree to our Terms of Service and Privacy Policy");
    EXPECT_FALSE(ui.isShown("strengthMeter"));
    EXPECT_FALSE(enabled("createAccountButton"));

    ui.type("nameField", "Pat Lee");
    ui.type("emailField", "pat@example.com");
    ui.type("phoneField", "0412345678");
    // "abcdefgh" scores 2, which is Fair, level 1: the first bar turns orange and the second does
    // not.
    ui.type("passwordField", "abcdefgh");
    ASSERT_TRUE(ui.isShown("strengthMeter"));
    EXPECT_EQ(ui.text("strengthLabel"), "Fair");
    EXPECT_EQ(ui.find("strengthBar1")->property("color").value<QColor>(), QColor("#FF9500"));
    EXPECT_NE(ui.find("strengthBar2")->property("color").value<QColor>(), QColor("#FF9500"));
    // ui.type appends, so the password becomes "abcdefgh1!". That scores 4, which is Strong, and
    // the third bar turns green.
    ui.type("passwordField", "1!");
    EXPECT_EQ(ui.text("strengthLabel"), "Strong");
    EXPECT_EQ(ui.find("strengthBar3")->property("color").value<QColor>(), QColor("#34C759"));

    // "abcdefgh1" differs from the password by the missing "!". The warning shows and the button
    // stays disabled until the "!" is appended below.
    ui.type("confirmPasswordField", "abcdefgh1");
    EXPECT_TRUE(ui.isShown("mismatchWarning"));
    EXPECT_FALSE(enabled("createAccountButton"));
    ui.type("confirmPasswordField", "!");
    EXPECT_FALSE(ui.isShown("mismatchWarning"));
    ASSERT_TRUE(enabled("createAccountButton"));

    ui.tap("createAccountButton");
    EXPECT_TRUE(ui.isShown("createAccountButton/buttonSpinner"));
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    const auto body = nlohmann::json::parse(service.requests().at(0).body);
    EXPECT_EQ(body["name"], "Pat Lee");
    EXPECT_EQ(body["password"], "abcdefgh1!");
    // No region is set in this test, so the body carries the region the fixture's role manager
    // starts with.
    EXPECT_EQ(body["region"], "australia");
}

TEST_F(SignInScreensTest, RegisterFailureShowsTheAlert) {
    service.on("POST", registerPath, json(409, R"({"error":"Email already registered"})"));
    ASSERT_TRUE(showRegister());
    typeAccount("pat@example.com");
    ui.tap("createAccountButton");
    ASSERT_TRUE(settle([&] { return ui.isShown("registerErrorAlert"); }));
    EXPECT_EQ(ui.text("alertMessage"), "Email already registered");
    ui.tap("alertOkButton");
    EXPECT_FALSE(ui.isShown("registerErrorAlert"));
    // After a failure the typed confirmation stays in its field.
    EXPECT_EQ(ui.text("confirmPasswordField"), "secret1");
}

TEST_F(SignInScreensTest, TheSheetCoversTheWholeHeightAndKeepsToTheScreensWidth) {
    struct Case {
        const char* name;
        int width, height;
        double sheetWidth, sheetX;
    };
    // The sheet is at most 600 points wide and centred: in a 1024-wide window x = (1024 − 600) / 2
    // = 212. In a 390-wide window it takes all 390.
    const Case cases[] = {
        {"phone: the full width", 390, 844, 390, 0},
        {"wide window: 600 points, centred like the screen", 1024, 768, 600, 212},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same harness shows each case again at that case's window size, so each one starts on
        // a fresh sign-in screen.
        ASSERT_TRUE(ui.show("LoginView", "animated: false",
                            {{"authState", QVariant::fromValue(&auth)}, {"roleManager", QVariant::fromValue(&roles)}},
                            c.width, c.height));
        ui.tap("signUpButton");
        QQuickItem* sheet = ui.findVisible("sheetContainer");
        ASSERT_TRUE(sheet);
        // The sheet's own rectangle is mapped to scene coordinates, so the comparison is
        // independent of how the sheet is nested.
        const QRectF area = sheet->mapRectToScene(QRectF(0, 0, sheet->width(), sheet->height()));
        EXPECT_EQ(area, QRectF(c.sheetX, 0, c.sheetWidth, c.height));
        EXPECT_DOUBLE_EQ(ui.find("registerView")->width(), c.sheetWidth);
        // The line under the navigation bar covers at least one whole device pixel.
        EXPECT_GE(ui.find("navigationBarHairline")->height() * ui.window.devicePixelRatio(), 1.0);
    }
}

// ---- Keyboard ----

using Names = std::vector<std::string>;

TEST_F(SignInScreensTest, SignInOpensOnTheEmailFieldAndTabsThroughEveryControlInReadingOrder) {
    ASSERT_TRUE(showLogin());
    // The e-mail field has the focus as soon as the screen is shown.
    EXPECT_EQ(ui.focused(), "emailField");
    // The sign-in button is disabled until the form is valid, so Tab passes it by.
    EXPECT_EQ(ui.tabOrder(5),
              (Names{"passwordField", "rememberMeSwitch", "signUpButton", "joinFamilyButton", "emailField"}));
    ui.type("emailField", "pat@example.com");
    ui.type("passwordField", "secret1");
    // Typing leaves the focus in the password field, and once the form is valid Tab stops on the
    // sign-in button.
    EXPECT_EQ(ui.tabOrder(3), (Names{"rememberMeSwitch", "signInButton", "signUpButton"}));
    // Passing true presses Shift+Tab: from signUpButton it walks back through the same controls in
    // reverse.
    EXPECT_EQ(ui.tabOrder(3, true), (Names{"signInButton", "rememberMeSwitch", "passwordField"}));
}

TEST_F(SignInScreensTest, TabScrollsTheFocusedControlIntoView) {
    // A 480-point-high window is too short for the whole form, so the lower controls start off
    // screen.
    ASSERT_TRUE(ui.show("LoginView", "animated: false",
                        {{"authState", QVariant::fromValue(&auth)}, {"roleManager", QVariant::fromValue(&roles)}}, 390,
                        480));
    const auto onScreen = [&](const char* name) {
        QQuickItem* item = ui.find(name);
        const QRectF area = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return area.top() >= 0 && area.bottom() <= 480;
    };
    ASSERT_FALSE(onScreen("joinFamilyButton"));
    // Four Tabs from the e-mail field reach the join button: password, switch, sign-up, join.
    // Sign-in is skipped because it is disabled.
    ui.tabOrder(4);
    ASSERT_EQ(ui.focused(), "joinFamilyButton");
    EXPECT_TRUE(onScreen("joinFamilyButton"));
    ui.press(Qt::Key_Tab);
    // The wrap back to the top must scroll the e-mail field into view again.
    ASSERT_EQ(ui.focused(), "emailField");
    EXPECT_TRUE(onScreen("emailField"));
}

TEST_F(SignInScreensTest, TheBiometricButtonTakesItsTurnAfterSignIn) {
    rememberOnADeviceWith(platform::biometryFaceID);
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    ASSERT_TRUE(showLogin());
    // The e-mail is already filled from what was remembered, so one password character makes
    // sign-in enabled.
    ui.type("passwordField", "x");
    EXPECT_EQ(ui.tabOrder(3), (Names{"rememberMeSwitch", "signInButton", "biometricButton"}));
    // Return on the focused biometric button starts a biometric sign-in, which the single prompt
    // confirms.
    ui.press(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    EXPECT_EQ(biometrics.prompts().size(), 1u);
}

TEST_F(SignInScreensTest, SpaceAndEnterPressTheFocusedControlButSpaceInAFieldTypes) {
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    ASSERT_TRUE(showLogin());
    ui.press(Qt::Key_Space);
    // A space typed into a field goes into the text and does not press anything. Backspace removes
    // it again.
    EXPECT_EQ(ui.text("emailField"), " ");
    ui.press(Qt::Key_Backspace);
    ui.type("emailField", "pat@example.com");
    ui.type("passwordField", "secret1");
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "rememberMeSwitch");
    // On the switch, Space and Enter both toggle it: on, off, then on again with the second Space.
    ui.press(Qt::Key_Space);
    EXPECT_TRUE(ui.find("rememberMeSwitch")->property("checked").toBool());
    ui.press(Qt::Key_Enter);
    EXPECT_FALSE(ui.find("rememberMeSwitch")->property("checked").toBool());
    ui.press(Qt::Key_Space);
    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "signInButton");
    ui.press(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    EXPECT_EQ(service.requests().size(), 1u);
    // The switch ended checked, so the password is saved.
    EXPECT_EQ(keychainText("savedPassword"), "secret1");
}

TEST_F(SignInScreensTest, ReturnInAFieldStartsNoSignIn) {
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    ASSERT_TRUE(showLogin());
    ui.type("emailField", "pat@example.com");
    // Return in the e-mail field neither moves the focus nor submits, as the focus checked at the
    // end shows.
    ui.press(Qt::Key_Return);
    ui.type("passwordField", "secret1");
    ASSERT_TRUE(enabled("signInButton"));
    ui.press(Qt::Key_Return);
    ui.press(Qt::Key_Enter);
    QCoreApplication::processEvents();
    // Model, service and spinner are all checked, so a sign-in that started but had not yet sent
    // would still be caught.
    EXPECT_FALSE(ui.screen->property("model").value<QObject*>()->property("isLoading").toBool());
    EXPECT_TRUE(service.requests().empty());
    EXPECT_FALSE(ui.isShown("signInButton/buttonSpinner"));
    EXPECT_EQ(ui.focused(), "passwordField");
}

TEST_F(SignInScreensTest, TheAlertTakesTheFocusAndAnswersEnterAndEscape) {
    service.on("POST", loginPath, json(400, R"({"error":"Invalid email or password"})"));
    ASSERT_TRUE(showLogin());
    ui.type("emailField", "pat@example.com");
    ui.type("passwordField", "wrong");
    // Each key in turn must close the alert. Each pass signs in again with the same wrong password
    // to bring the alert back.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        ui.tap("signInButton");
        ASSERT_TRUE(settle([&] { return ui.isShown("loginErrorAlert"); }));
        EXPECT_EQ(ui.focused(), "alertOkButton");
        // Tab stays on the alert's one button; nothing beneath it takes the focus.
        EXPECT_EQ(ui.tabOrder(2), (Names{"alertOkButton", "alertOkButton"}));
        ui.press(key);
        EXPECT_FALSE(ui.isShown("loginErrorAlert"));
        // Closing the alert returns the focus to the button that opened it.
        EXPECT_EQ(ui.focused(), "signInButton");
    }
    EXPECT_EQ(ui.text("emailField"), "pat@example.com");
}

TEST_F(SignInScreensTest, TheSheetKeepsTheKeyboardUntilEscapeClosesIt) {
    ASSERT_TRUE(showLogin());
    // Three Tabs from the e-mail field reach signUpButton, because sign-in is disabled while the
    // form is empty.
    ui.tabOrder(3);
    ASSERT_EQ(ui.focused(), "signUpButton");
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(ui.isShown("registerView"));
    EXPECT_EQ(ui.focused(), "nameField");
    // Round the sheet and back to its first field, never onto the screen beneath.
    EXPECT_EQ(ui.tabOrder(6),
              (Names{"emailField", "phoneField", "passwordField", "confirmPasswordField", "backButton", "nameField"}));
    ui.press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("registerView"));
    EXPECT_FALSE(ui.screen->property("model").value<QObject*>()->property("showRegister").toBool());
    // Escape closes the sheet and puts the focus back on the button that opened it; the same is
    // checked below for the join sheet.
    EXPECT_EQ(ui.focused(), "signUpButton");

    ui.press(Qt::Key_Tab);
    ASSERT_EQ(ui.focused(), "joinFamilyButton");
    ui.press(Qt::Key_Enter);
    ASSERT_TRUE(ui.isShown("joinFamilyView"));
    EXPECT_EQ(ui.focused(), "inviteCodeField");
    ui.press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("joinFamilyView"));
    EXPECT_EQ(ui.focused(), "joinFamilyButton");
}

TEST_F(SignInScreensTest, AccountCreationIsFilledAndSentFromTheKeyboardAlone) {
    service.on("POST", registerPath, json(200, authBody("tok-new")));
    ASSERT_TRUE(showRegister());
    ASSERT_EQ(ui.focused(), "nameField");
    for (const char* text : {"Pat Lee", "pat@example.com", "0412345678", "secret1", "secret1"}) {
        // Keys are sent one at a time to the window, so the text goes wherever the focus is.
        // toLatin1 is enough because every text here is ASCII.
        for (const QChar c : QString::fromUtf8(text)) QTest::keyClick(&ui.window, c.toLatin1());
        ui.press(Qt::Key_Tab);
    }
    // After the fifth Tab the form is valid, so the now-enabled create-account button takes the
    // focus.
    ASSERT_EQ(ui.focused(), "createAccountButton");
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    // The phone is sent exactly as it was typed.
    EXPECT_EQ(nlohmann::json::parse(service.requests().at(0).body)["phone"], "0412345678");
}

TEST_F(SignInScreensTest, EveryControlHasAnAccessibleRoleAndName) {
    // Remembered credentials with Touch ID make the biometric button appear and the switch start
    // checked, which the last check below relies on.
    rememberOnADeviceWith(platform::biometryTouchID);
    ASSERT_TRUE(showLogin());
    struct Expected {
        const char* control;
        QAccessible::Role role;
        const char* name;
    };
    const Expected cases[] = {
        {"emailField", QAccessible::EditableText, "Email"},
        {"passwordField", QAccessible::EditableText, "Password"},
        {"rememberMeSwitch", QAccessible::CheckBox, "Remember me"},
        {"signInButton", QAccessible::Button, "Sign In"},
        {"biometricButton", QAccessible::Button, "Sign in with Touch ID"},
        {"signUpButton", QAccessible::Link, "Don't have an account? Sign Up"},
        {"joinFamilyButton", QAccessible::Link, "Join Existing Family"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.control);
        QQuickItem* item = ui.find(c.control);
        ASSERT_TRUE(item);
        // The accessible interface is what assistive technology sees; a null interface would mean
        // the control is not exposed at all.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(item);
        ASSERT_TRUE(accessible);
        EXPECT_EQ(accessible->role(), c.role);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.name));
    }
    QAccessibleInterface* remember = QAccessible::queryAccessibleInterface(ui.find("rememberMeSwitch"));
    EXPECT_TRUE(remember->state().checked);
}

}  // namespace
}  // namespace norvanta::app
