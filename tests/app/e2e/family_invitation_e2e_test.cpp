// A family grows by invitation, end to end on one parent device: the primary parent signs in and
// invites; a second parent opens "Join Existing Family" on the sign-in screen, has the code checked,
// joins and lands on the dashboard; the primary parent signs in again, sees the new member and
// changes one of the member's permissions. The application's own window and state objects, our
// client over real HTTPS, and the local stand-in for the service.

#include "AppEndToEndTest.h"

#include "app/RoleManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace norvanta::app {
namespace {

const std::string primaryEmail = "pat@example.com";
const std::string primaryPassword = "Harbour-Lights-7";
const QString joinerName = QStringLiteral("Sam Lee");
const QString joinerEmail = QStringLiteral("sam@example.com");
const QString joinerPassword = QStringLiteral("Quiet-River-4");

class FamilyInvitationTest : public test::AppEndToEndTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(startService(&client::ClientSettings::australiaOrigin));

        // The primary parent's account exists already; this device was set up as a parent's.
        const auto registered = serve("POST", "/api/v1/auth/register",
                                      {{"email", primaryEmail},
                                       {"password", primaryPassword},
                                       {"phone", "0412345678"},
                                       {"name", "Pat Lee"},
                                       {"region", "australia"}});
        ASSERT_EQ(registered.status, 200) << registered.body;
        primaryToken = nlohmann::json::parse(registered.body)["token"];
        defaults.set(RoleManager::roleKey, std::string("parent"));
        defaults.set(RoleManager::regionKey, std::string("australia"));
        openApp();
    }

    // Taps the control at `path` once it is shown inside the window (`scroll`, when given, is kept
    // at its end meanwhile, since a form's layout may still be growing).
    void tapInPlace(const char* path, QQuickItem* scroll = nullptr) {
        QPoint centre;
        ASSERT_TRUE(ui.waitFor([&] {
            if (scroll) {
                const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
                scroll->setProperty("contentY", std::max<qreal>(0, end));
            }
            QQuickItem* item = ui.shownNow(path);
            if (item == nullptr) return false;
            centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            return centre.y() > 0 && centre.y() < ui.window()->height();
        })) << path
            << " never came into the window";
        QTest::mouseClick(ui.window(), Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
    }

    void signIn(const QString& email, const QString& password) {
        ui.typeInto("loginView/emailField", email);
        ui.typeInto("loginView/passwordField", password);
        ui.tap("loginView/signInButton");
        ASSERT_TRUE(ui.shown("deviceListView")) << "no dashboard after signing in as " << email.toStdString();
    }
    void signOut() {
        ui.tap("accountMenuButton");
        tapInPlace("menuLogout");
        tapInPlace("confirmButton");
        ASSERT_TRUE(ui.shown("loginView/signInButton"));
    }
    void openFamily() {
        ui.tap("accountMenuButton");
        tapInPlace("menuFamilyMembers");
        ASSERT_TRUE(ui.shown("familyMembersView/familyHeaderCard")) << "the family did not load";
    }
    nlohmann::json family() { return ask("GET", "/api/v1/family", {}, primaryToken); }

    std::string primaryToken;
};

TEST_F(FamilyInvitationTest, APrimaryParentInvitesASecondParentJoinsAndIsGivenAPermission) {
    AuthState* auth = app->authState();

    // ---- The primary parent invites ----
    ASSERT_TRUE(ui.shown("loginView/signInButton"));
    signIn(QString::fromStdString(primaryEmail), QString::fromStdString(primaryPassword));
    openFamily();
    EXPECT_EQ(ui.text("familyMembersView/memberName"), "Pat Lee");
    tapInPlace("familyMembersView/createInvitationButton");
    ASSERT_TRUE(ui.shown("inviteFamilyMemberSheet/inviteQRCode")) << "no invitation sheet";
    const QString code = ui.text("inviteFamilyMemberSheet/inviteCodeText");
    ASSERT_EQ(code.size(), 6) << code.toStdString();
    tapInPlace("inviteFamilyMemberSheet/sheetTrailingButton");
    EXPECT_TRUE(ui.gone("inviteFamilyMemberSheet"));
    ASSERT_TRUE(ui.shown("familyMembersView/invitationsSection")) << "the new invitation is not listed";
    tapInPlace("familyMembersView/sheetLeadingButton");
    EXPECT_TRUE(ui.gone("familyMembersView"));
    signOut();

    // ---- A second parent joins with the code ----
    tapInPlace("loginView/joinFamilyButton");
    ASSERT_TRUE(ui.shown("joinFamilyView/inviteCodeField"));
    ui.typeInto("joinFamilyView/inviteCodeField", code.toLower());
    EXPECT_EQ(ui.text("joinFamilyView/inviteCodeField"), code);
    tapInPlace("joinFamilyView/validateCodeButton");
    ASSERT_TRUE(ui.shown("joinFamilyView/validInvitationCard")) << "the code was not confirmed";
    ui.typeInto("joinFamilyView/displayNameField", joinerName);
    ui.typeInto("joinFamilyView/emailField", joinerEmail);
    ui.typeInto("joinFamilyView/passwordField", joinerPassword);
    ui.typeInto("joinFamilyView/confirmPasswordField", joinerPassword);
    ASSERT_TRUE(ui.shown("joinFamilyView/joinButton")->isEnabled());
    // The button stands below the form.
    tapInPlace("joinFamilyView/joinButton", ui.shown("joinFamilyView/joinFamilyScroll"));
    ASSERT_TRUE(ui.shown("deviceListView")) << "the joined parent is not on the dashboard";
    EXPECT_TRUE(ui.gone("joinFamilyView"));
    EXPECT_TRUE(auth->isLoggedIn());
    EXPECT_EQ(auth->email(), joinerEmail);
    EXPECT_EQ(auth->name(), joinerName);
    signOut();

    // ---- The primary parent sees the member and changes whether they manage policies ----
    const nlohmann::json joined = family();
    ASSERT_EQ(joined["members"].size(), 2u) << joined;
    nlohmann::json member;
    for (const auto& m : joined["members"]) {
        if (m["email"] == joinerEmail.toStdString()) member = m;
    }
    ASSERT_TRUE(member.is_object()) << joined;
    const bool policiesBefore = member["can_manage_policies"];
    const std::string row = "familyMembersView/memberRow_" + member["id"].get<std::string>();

    signIn(QString::fromStdString(primaryEmail), QString::fromStdString(primaryPassword));
    openFamily();
    tapInPlace(row.c_str());
    ASSERT_TRUE(ui.shown("familyMemberSheet/canManagePoliciesSwitch"));
    EXPECT_EQ(ui.shown("familyMemberSheet/canManagePoliciesSwitch")->property("checked").toBool(), policiesBefore);
    tapInPlace("familyMemberSheet/canManagePoliciesSwitch");
    ASSERT_TRUE(ui.waitFor([&] {
        QQuickItem* toggle = ui.shown("familyMemberSheet/canManagePoliciesSwitch");
        return toggle && toggle->property("checked").toBool() != policiesBefore;
    })) << "the switch never showed the confirmed value";
    // Held for the loop: a range over a part of the temporary answer would outlive it.
    const auto familyNow = family();
    for (const auto& m : familyNow["members"]) {
        if (m["id"] == member["id"]) {
            EXPECT_EQ(m["can_manage_policies"], !policiesBefore);
            EXPECT_EQ(m["can_manage_devices"], member["can_manage_devices"]) << "only the one permission changed";
        }
    }
}

}  // namespace
}  // namespace norvanta::app
