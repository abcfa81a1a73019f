// The dashboard's screens wired to their objects: shown offscreen and operated by objectName, from
// the dashboard through the add-device sheet and the scanner to a reloaded list, and the logout.

#include "DashboardTestSupport.h"
#include "QmlHarness.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "platform/qt/CameraNotificationCenter.h"

namespace norvanta::parent::test {
namespace {

const std::string oneChild =
    R"({"children":[{"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"x","devices":[]}]})";
const std::string oneChildOneDevice =
    R"({"children":[{"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"x","devices":[)"
    R"({"id":"d-1","parent_id":"p-1","device_name":"Mia's iPad","device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"}]}]})";
const std::string completed =
    R"({"message":"ok","doh_endpoint":"e","device":{"id":"d-1","parent_id":"p-1","device_name":"Mia's iPad","device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"}})";

class DashboardScreensTest : public ParentScreenTest {
protected:
    DashboardScreensTest() { authState.login("session-token", "p-1", "pat@example.com", "Pat Lee"); }
    bool showDashboard() {
        return ui.show(
            "DeviceListView", "animated: false",
            {{"authState", QVariant::fromValue(&authState)}, {"appearanceManager", QVariant::fromValue(&appearance)}});
    }
    app::AuthState authState;
    app::AppearanceManager appearance;
    app::test::QmlHarness ui;
};

TEST_F(DashboardScreensTest, ScanningAChildsCodeEnrolsTheDeviceAndReloadsTheList) {
    service.on("GET", childrenPath, json(200, oneChild));
    service.on("GET", childrenPath, json(200, oneChildOneDevice));
    service.on("POST", "/api/v1/enrollment/complete", json(200, completed));
    ASSERT_TRUE(showDashboard());
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1"); }));
    EXPECT_EQ(ui.text("accountInitials"), "PL");

    ui.tap("childCard_c-1/addDeviceTile");
    ASSERT_TRUE(ui.isShown("addDeviceSheet"));
    EXPECT_EQ(ui.text("addDeviceTitle"), "Add Device for Mia");
    ui.tap("scanOption");
    ASSERT_TRUE(ui.isShown("cameraState"));

    platform::NotificationCenter::defaultCenter().post(
        "QRCodeScanned",
        QString(R"({"enrollment_code":"K7Q2M9","device_id":"d-1","device_name":"Mia's iPad","device_type":"ios"})"));
    ASSERT_TRUE(ui.isShown("scannedState"));
    ui.tap("completeEnrollmentButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("successState"); }));
    EXPECT_EQ(bodyOf("/api/v1/enrollment/complete"),
              R"({"enrollment_code":"K7Q2M9","device_name":"Mia's iPad","child_id":"c-1"})");

    ui.tap("doneButton");
    EXPECT_FALSE(ui.isShown("addDeviceSheet")) << "Done closes the scanner and the add-device sheet";
    ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == 2; }));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1/deviceLabel"); }));
    EXPECT_EQ(ui.text("childCard_c-1/deviceLabel"), "Mia's iPad");
}

TEST_F(DashboardScreensTest, LogoutFromTheAccountMenuEndsTheSession) {
    service.on("GET", childrenPath, json(200, oneChild));
    ASSERT_TRUE(showDashboard());
    ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1"); }));
    ui.tap("accountMenuButton");
    ui.tap("menuLogout");
    ASSERT_TRUE(ui.isShown("logoutConfirmation"));
    ui.tap("cancelConfirmationButton");
    EXPECT_TRUE(authState.isLoggedIn());
    ui.tap("accountMenuButton");
    ui.tap("menuLogout");
    ui.tap("confirmButton");
    EXPECT_FALSE(authState.isLoggedIn());
}

TEST_F(DashboardScreensTest, AFamilyWithoutChildrenShowsTheWelcome) {
    service.on("GET", childrenPath, json(200, R"({"children":[]})"));
    ASSERT_TRUE(showDashboard());
    ASSERT_TRUE(runUntil([&] { return ui.isShown("emptyFamilyView"); }));
    EXPECT_EQ(ui.text("welcomeTitle"), "Welcome to Norvanta");
}

}  // namespace
}  // namespace norvanta::parent::test
