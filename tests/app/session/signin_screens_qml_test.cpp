// The sign-in and account-creation screens offscreen: made as the parent branch makes them,
// operated by touch and keyboard, checked by what they show and what reaches the service.

#include "QmlHarness.h"
#include "SessionTestSupport.h"

#include "app/AuthState.h"
#include "app/BiometricAuthManager.h"
#include "app/RoleManager.h"

#include <QColor>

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

class SignInScreensTest : public test::SessionTest {
protected:
    SignInScreensTest() {
        manager = std::make_unique<BiometricAuthManager>();
        BiometricAuthManager::installShared(manager.get());
    }
    bool showLogin() {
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
    bool enabled(const char* name) { return ui.find(name) && ui.find(name)->isEnabled(); }

    AuthState auth;
    RoleManager roles;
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
    EXPECT_FALSE(enabled("signInButton"));
    EXPECT_FALSE(ui.isShown("biometricButton"));
    EXPECT_FALSE(ui.isShown("loginErrorAlert"));
    EXPECT_EQ(ui.find("rememberMeSwitch")->property("checked").toBool(), false);
    EXPECT_EQ(ui.find("rememberMeSwitch/switchSymbol")->property("name").toString(), "square");
}

TEST_F(SignInScreensTest, TypingAndTappingSignsInAndRemembers) {
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    ASSERT_TRUE(showLogin());
    ui.type("emailField", "pat@example.com");
    EXPECT_FALSE(enabled("signInButton"));
    ui.type("passwordField", "secret1");
    EXPECT_TRUE(enabled("signInButton"));
    ui.tap("rememberMeSwitch");
    EXPECT_EQ(ui.find("rememberMeSwitch/switchSymbol")->property("name").toString(), "checkmark.square.fill");
    ui.tap("signInButton");
    EXPECT_TRUE(ui.isShown("signInButton/buttonSpinner"));
    EXPECT_FALSE(enabled("signInButton"));
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    EXPECT_EQ(nlohmann::json::parse(service.requests().at(0).body),
              (nlohmann::json{{"email", "pat@example.com"}, {"password", "secret1"}}));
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
    ui.tap("alertOkButton");
    EXPECT_FALSE(ui.isShown("loginErrorAlert"));
    EXPECT_EQ(ui.text("emailField"), "pat@example.com");
    EXPECT_TRUE(enabled("signInButton"));
}

TEST_F(SignInScreensTest, RememberedCredentialsFillTheEmailAndOfferBiometrics) {
    remember("pat@example.com", "secret1");
    biometrics.setBiometryType(platform::biometryTouchID);
    manager = std::make_unique<BiometricAuthManager>();
    BiometricAuthManager::installShared(manager.get());
    service.on("POST", loginPath, json(200, authBody("tok-1")));
    ASSERT_TRUE(showLogin());
    EXPECT_EQ(ui.text("emailField"), "pat@example.com");
    EXPECT_EQ(ui.text("passwordField"), "");
    EXPECT_TRUE(ui.find("rememberMeSwitch")->property("checked").toBool());
    ASSERT_TRUE(ui.isShown("biometricButton"));
    EXPECT_EQ(ui.text("biometricButton/buttonLabel"), "Sign in with Touch ID");
    ui.tap("biometricButton");
    ASSERT_TRUE(settle([&] { return auth.isLoggedIn(); }));
    EXPECT_EQ(biometrics.prompts().size(), 1u);
}

TEST_F(SignInScreensTest, SignUpOpensAccountCreationAndBackClosesIt) {
    ASSERT_TRUE(showLogin());
    EXPECT_FALSE(ui.isShown("registerView"));
    ui.tap("signUpButton");
    ASSERT_TRUE(ui.isShown("registerView"));
    EXPECT_EQ(ui.text("registerTitle"), "Create Account");
    ui.tap("backButton");
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("registerView"));
    EXPECT_FALSE(ui.screen->property("model").value<QObject*>()->property("showRegister").toBool());
    // Every presentation starts afresh.
    ui.tap("signUpButton");
    EXPECT_EQ(ui.text("nameField"), "");
}

TEST_F(SignInScreensTest, JoinExistingFamilyOpensItsSheet) {
    ASSERT_TRUE(showLogin());
    ui.tap("joinFamilyButton");
    ASSERT_TRUE(ui.isShown("joinFamilyPlaceholder"));
    EXPECT_EQ(ui.text("notBuiltTitle"), "JoinFamilyView is not built yet");
    ui.tap("closeButton");
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("joinFamilyPlaceholder"));
}

TEST_F(SignInScreensTest, RegisterShowsTheMeterTheWarningAndCreatesTheAccount) {
    service.on("POST", registerPath, json(200, authBody("tok-new")));
    ASSERT_TRUE(showRegister());
    EXPECT_EQ(ui.text("registerSubtitle"), "Start protecting your family today");
    EXPECT_EQ(ui.text("phoneHint"), "Used for account recovery");
    EXPECT_EQ(ui.text("termsText"), "By creating an account, you agree to our Terms of Service and Privacy Policy");
    EXPECT_FALSE(ui.isShown("strengthMeter"));
    EXPECT_FALSE(enabled("createAccountButton"));

    ui.type("nameField", "Pat Lee");
    ui.type("emailField", "pat@example.com");
    ui.type("phoneField", "0412345678");
    ui.type("passwordField", "abcdefgh");
    ASSERT_TRUE(ui.isShown("strengthMeter"));
    EXPECT_EQ(ui.text("strengthLabel"), "Fair");
    EXPECT_EQ(ui.find("strengthBar1")->property("color").value<QColor>(), QColor("#FF9500"));
    EXPECT_NE(ui.find("strengthBar2")->property("color").value<QColor>(), QColor("#FF9500"));
    ui.type("passwordField", "1!");
    EXPECT_EQ(ui.text("strengthLabel"), "Strong");
    EXPECT_EQ(ui.find("strengthBar3")->property("color").value<QColor>(), QColor("#34C759"));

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
    EXPECT_EQ(body["region"], "australia");
}

TEST_F(SignInScreensTest, RegisterFailureShowsTheAlert) {
    service.on("POST", registerPath, json(409, R"({"error":"Email already registered"})"));
    ASSERT_TRUE(showRegister());
    ui.type("nameField", "Pat");
    ui.type("emailField", "pat@example.com");
    ui.type("phoneField", "0412345678");
    ui.type("passwordField", "secret1");
    ui.type("confirmPasswordField", "secret1");
    ui.tap("createAccountButton");
    ASSERT_TRUE(settle([&] { return ui.isShown("registerErrorAlert"); }));
    EXPECT_EQ(ui.text("alertMessage"), "Email already registered");
    ui.tap("alertOkButton");
    EXPECT_FALSE(ui.isShown("registerErrorAlert"));
    EXPECT_EQ(ui.text("confirmPasswordField"), "secret1");
}

}  // namespace
}  // namespace norvanta::app
