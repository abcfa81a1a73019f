// A person's first run of the application on a parent device, end to end: the application's own
// window and state objects, our client over real HTTPS, and the local stand-in for the service
// keeping the account. They choose the parent role and a region, create an account, sign out,
// mistype the password once and sign in again.

#include "AppEndToEndTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace norvanta::app {
namespace {

const QString name = QStringLiteral("Pat Lee");
const QString email = QStringLiteral("pat@example.com");
const QString phone = QStringLiteral("0412345678");
const QString password = QStringLiteral("Harbour-Lights-7");

class FirstRunTest : public test::AppEndToEndTest {
protected:
    void SetUp() override {
        // Only New Zealand's origin reaches the stand-in: the account exists only if the region the
        // person picks is the one the client uses.
        ASSERT_NO_FATAL_FAILURE(startService(&client::ClientSettings::newZealandOrigin));
        openApp();
    }

    // Asks the stand-in directly, as another client would, with the session the application holds.
    nlohmann::json familyOfSession() {
        const auto token = client::NetworkService::loadToken();
        if (!token) return nullptr;
        return ask("GET", "/api/v1/family", {}, *token);
    }

    // The alert's text when one is shown, for failure messages.
    std::string alertShown() {
        return ui.isShown("alertBox") ? ui.text("alertMessage").toStdString() : std::string("no alert");
    }
};

TEST_F(FirstRunTest, ChoosesParentAndRegionCreatesAnAccountSignsOutAndSignsInAgain) {
    AuthState* auth = app->authState();

    // ---- Role and region ----
    ASSERT_TRUE(ui.shown("roleSelectionView/parentRoleCard"));
    EXPECT_EQ(ui.text("welcomeTitle"), "Welcome to Norvanta");
    EXPECT_EQ(ui.window()->title(), "Norvanta") << "no role yet";
    ui.tap("parentRoleCard");
    ASSERT_TRUE(ui.shown("countrySelectionView/regionCard_newzealand"));
    ui.tap("regionCard_newzealand");
    ui.tap("continueButton");

    ASSERT_TRUE(ui.shown("loginView/signUpButton")) << "the sign-in screen did not follow the region";
    EXPECT_EQ(app->roleManager()->currentRole(), RoleManager::DeviceRole::Parent);
    EXPECT_EQ(ui.window()->title(), "Norvanta — parent") << "the window names the device it is";
    EXPECT_TRUE(ui.gone("roleSelectionView"));

    // ---- Account creation ----
    ui.tap("signUpButton");
    ASSERT_TRUE(ui.shown("registerView"));
    EXPECT_EQ(ui.text("registerTitle"), "Create Account");
    ui.typeInto("registerView/nameField", name);
    ui.typeInto("registerView/emailField", email);
    ui.typeInto("registerView/phoneField", phone);
    ui.typeInto("registerView/passwordField", password);
    ui.typeInto("registerView/confirmPasswordField", password);
    ASSERT_TRUE(ui.shown("registerView/createAccountButton")->isEnabled());
    ui.tap("registerView/createAccountButton");

    ASSERT_TRUE(ui.shown("deviceListView")) << "no dashboard after account creation; " << alertShown();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(ui.text("accountInitials"), "PL");
    EXPECT_TRUE(ui.gone("registerView"));
    EXPECT_FALSE(ui.isShown("loginView"));

    // The stand-in keeps the parent, in the region they chose, and knows the application's session.
    const nlohmann::json family = familyOfSession();
    ASSERT_TRUE(family.is_object()) << family;
    ASSERT_EQ(family["members"].size(), 1u) << family;
    EXPECT_EQ(family["members"][0]["email"], email.toStdString());
    EXPECT_EQ(family["members"][0]["display_name"], name.toStdString());
    EXPECT_EQ(family["members"][0]["role"], "primary");
    const auto login =
        serve("POST", "/api/v1/auth/login", {{"email", email.toStdString()}, {"password", password.toStdString()}});
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_EQ(nlohmann::json::parse(login.body)["region"], "newzealand");

    // ---- Sign out ----
    ui.tap("accountMenuButton");
    ui.tap("menuLogout");
    ui.tap("confirmButton");
    ASSERT_TRUE(ui.shown("loginView/signInButton"));
    EXPECT_FALSE(auth->isLoggedIn());
    EXPECT_FALSE(client::NetworkService::loadToken().has_value());
    EXPECT_FALSE(ui.isShown("deviceListView"));

    // ---- A mistyped password: the service's own words, and still signed out ----
    ui.typeInto("loginView/emailField", email);
    ui.typeInto("loginView/passwordField", password + QStringLiteral("x"));
    ui.tap("signInButton");
    ASSERT_TRUE(ui.shown("loginErrorAlert/alertMessage")) << "no error alert for a wrong password";
    EXPECT_EQ(ui.text("loginErrorAlert/alertTitle"), "Error");
    EXPECT_EQ(ui.text("loginErrorAlert/alertMessage"), "Invalid email or password");
    EXPECT_FALSE(auth->isLoggedIn());
    ui.tap("alertOkButton");
    EXPECT_TRUE(ui.gone("loginErrorAlert"));

    // ---- Sign in with the account just made ----
    ui.typeInto("loginView/passwordField", password);
    EXPECT_EQ(ui.text("loginView/emailField"), email);
    ui.tap("signInButton");
    ASSERT_TRUE(ui.shown("deviceListView")) << "no dashboard after signing in; " << alertShown();
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(ui.text("accountInitials"), "PL");
    EXPECT_FALSE(ui.isShown("loginView"));
    const nlohmann::json again = familyOfSession();
    ASSERT_TRUE(again.is_object()) << again;
    EXPECT_EQ(again["members"][0]["email"], email.toStdString());
}

}  // namespace
}  // namespace norvanta::app
