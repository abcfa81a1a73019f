// A person's first run of the application on a parent device, end to end: the application's own
// window and state objects, our client over real HTTPS, and the local stand-in for the service
// keeping the account. They choose the parent role and a region, create an account, sign out,
// mistype the password once and sign in again.

#include "AppDriver.h"

#include "StandInServer.h"
#include "app/AppEntry.h"
#include "app/Services.h"
#include "client/NetworkService.h"
#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"
#include "platform/TestRunLoop.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace norvanta::app {
namespace {

const QString name = QStringLiteral("Pat Lee");
const QString email = QStringLiteral("pat@example.com");
const QString phone = QStringLiteral("0412345678");
const QString password = QStringLiteral("Harbour-Lights-7");

class FirstRunTest : public ::testing::Test {
protected:
    FirstRunTest() {
        platform::installKeychain(&keychain);
        platform::installDefaults(&defaults);
    }

    ~FirstRunTest() override {
        // Screens first, then the state objects they were handed, then the client; whatever it
        // still answers reaches a main queue that drops it with nothing left to touch.
        ui.close();
        app.reset();
        installNetworkService(nullptr);
        client.reset();
        server.reset();
        loop.runPending();
        if (!caFile.empty()) std::filesystem::remove(caFile);
        platform::installKeychain(nullptr);
        platform::installDefaults(nullptr);
    }

    void SetUp() override {
        standin::ServiceOptions options;
        options.passwordIterations = 1000;  // the same kind of hash, quick enough for a test
        options.logRequests = false;
        auto started = standin::StandInServer::start(options);
        ASSERT_TRUE(started) << started.error();
        server = std::move(*started);
        caFile = (std::filesystem::temp_directory_path() / ("norvanta-e2e-" + std::to_string(::getpid()) + "-ca.pem"))
                     .string();
        std::ofstream(caFile, std::ios::binary | std::ios::trunc) << server->authorityPem();

        // Only New Zealand's origin reaches the stand-in; the other regions lead to a port where
        // nothing listens. So the account exists only if the region the person picks is the one
        // the client uses.
        client::ClientSettings settings;
        settings.australiaOrigin = "https://127.0.0.1:9";
        settings.newZealandOrigin = server->origin();
        settings.singaporeOrigin = "https://127.0.0.1:9";
        settings.caFile = caFile;
        client = std::make_unique<client::NetworkService>(settings);
        installNetworkService(client.get());

        app = std::make_unique<NorvantaApp>();
        ASSERT_TRUE(ui.open(*app));
    }

    // Asks the stand-in directly, as another client would, with the session the application holds.
    nlohmann::json familyOfSession() {
        const auto token = client::NetworkService::loadToken();
        if (!token) return nullptr;
        const auto reply = server->service().handle({"GET", "/api/v1/family", "Bearer " + *token, "", "127.0.0.1"});
        EXPECT_EQ(reply.status, 200) << reply.body;
        return nlohmann::json::parse(reply.body, nullptr, false);
    }

    // The alert's text when one is shown, for failure messages.
    std::string alertShown() {
        return ui.isShown("alertBox") ? ui.text("alertMessage").toStdString() : std::string("no alert");
    }

    platform::MemoryKeychain keychain;
    platform::MemoryDefaultsStore defaults;
    platform::TestRunLoop loop;
    std::unique_ptr<standin::StandInServer> server;
    std::string caFile;
    std::unique_ptr<client::NetworkService> client;
    std::unique_ptr<NorvantaApp> app;
    test::AppDriver ui{loop};
};

TEST_F(FirstRunTest, ChoosesParentAndRegionCreatesAnAccountSignsOutAndSignsInAgain) {
    AuthState* auth = app->authState();

    // ---- Role and region ----
    ASSERT_TRUE(ui.shown("roleSelectionView/parentRoleCard"));
    EXPECT_EQ(ui.text("welcomeTitle"), "Welcome to Norvanta");
    ui.tap("parentRoleCard");
    ASSERT_TRUE(ui.shown("countrySelectionView/regionCard_newzealand"));
    ui.tap("regionCard_newzealand");
    ui.tap("continueButton");

    ASSERT_TRUE(ui.shown("loginView/signUpButton")) << "the sign-in screen did not follow the region";
    EXPECT_EQ(app->roleManager()->currentRole(), RoleManager::DeviceRole::Parent);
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
    const auto login = server->service().handle(
        {"POST", "/api/v1/auth/login", "",
         nlohmann::json{{"email", email.toStdString()}, {"password", password.toStdString()}}.dump(), "127.0.0.1"});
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
