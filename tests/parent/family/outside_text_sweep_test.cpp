// Every field of the family and home network screens that shows text from outside (a family's,
// a member's or an inviter's name, an e-mail, an invitation code, the service's error, an IP
// address, a policy's mode), driven with each hostile value at phone and tablet widths: every
// painted text stays inside its box and the window, every button inside the window, a name keeps
// to one line at its leading edge, a sentence held to a few lines keeps to them.

#include "FamilyTestSupport.h"
#include "OutsideTextChecks.h"
#include "QmlHarness.h"
#include "app/AuthState.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

std::string quoted(const std::string& text) { return nlohmann::json(text).dump(); }

class FamilyOutsideTextSweep;

struct SweepRow {
    const char* name;
    // Shows the screen with `value` in the field, at `width`; false when it could not.
    std::function<bool(FamilyOutsideTextSweep&, const std::string& value, int width)> show;
    std::vector<FieldCheck> fields;
    // What lies on top of the screen when the row shows it (a sheet), else nothing.
    const char* top = nullptr;
};
void PrintTo(const SweepRow& row, std::ostream* os) { *os << row.name; }

class FamilyOutsideTextSweep : public ParentScreenTest, public ::testing::WithParamInterface<SweepRow> {
public:
    using ParentScreenTest::runUntil;
    using ParentScreenTest::service;
    FamilyOutsideTextSweep() { authState.login("session-token", "p-1", "pat@example.com", "Pat Lee"); }

    static std::string member(const std::string& id, const std::string& role, const std::string& name,
                              const std::string& email) {
        return R"({"id":")" + id + R"(","family_id":"f-1","parent_id":"p-)" + id + R"(","role":")" + role +
               R"(","display_name":)" + quoted(name) + R"(,"email":)" + quoted(email) +
               R"(,"can_manage_devices":true,"can_manage_policies":false,"is_active":true,"created_at":"2026-01-01T00:00:00Z"})";
    }
    struct Family {
        std::string name = "The Lees";
        std::string primaryName = "Pat Lee";
        std::string memberName = "Sam";
        std::string memberEmail = "sam@example.com";
        std::string inviteCode = "ABC123";
    };
    bool showFamily(const Family& family, int width) {
        const std::string body =
            R"({"family":{"id":"f-1","name":)" + quoted(family.name) +
            R"(,"primary_parent_id":"p-1","created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},)"
            R"("members":[)" + member("m-1", "primary", family.primaryName, "pat@example.com") + "," +
            member("m-2", "member", family.memberName, family.memberEmail) +
            R"(],"pending_invitations":[{"id":"i-1","family_id":"f-1","invite_code":)" + quoted(family.inviteCode) +
            R"(,"invited_by":"p-1","status":"pending","created_at":"2026-01-01T00:00:00Z","expires_at":"2099-01-01T00:00:00Z"}],)"
            R"("is_primary":true})";
        service.on("GET", familyPath, json(200, body));
        return ui.show("FamilyMembersView", "animated: false", {{"authState", auth()}}, width) &&
               runUntil([&] { return ui.isShown("memberRow_m-2"); });
    }
    bool showMemberSheet(const Family& family, int width) {
        if (!showFamily(family, width)) return false;
        ui.tap("memberRow_m-2");
        return runUntil([&] { return ui.isShown("familyMemberSheet"); });
    }
    bool showNewInvitation(const std::string& code, int width) {
        service.on("POST", invitePath,
                   json(200, R"({"invite_code":)" + quoted(code) +
                                 R"(,"expires_at":"2099-01-01T00:00:00Z","qr_data":)" +
                                 quoted("norvanta://join?code=" + code) + "}"));
        if (!showFamily({}, width)) return false;
        ui.tap("createInvitationButton");
        return runUntil([&] { return ui.isShown("inviteCodeText"); });
    }
    bool showValidation(const std::string& answer, int width, const char* shownItem) {
        service.on("GET", invitePath + "/ABC123", json(200, answer));
        if (!ui.show("JoinFamilyView", "animated: false", {{"authState", auth()}}, width)) return false;
        ui.type("inviteCodeField", "ABC123");
        ui.tap("validateCodeButton");
        return runUntil([&] { return ui.isShown(shownItem); });
    }
    struct Network {
        std::string publicIP = "203.0.113.7";
        std::string currentIP = "198.51.100.4";
        std::string mode = "blacklist";
    };
    static std::string networkBody(const Network& network, bool setUp = true) {
        const std::string home =
            R"("home_network":{"id":"hn-1","parent_id":"p-1","name":"Home","public_ip":)" + quoted(network.publicIP) +
            R"(,"is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-03-14T08:04:09Z"},)"
            R"("policy":{"id":"hp-1","home_network_id":"hn-1","parent_id":"p-1","is_blocked":true,"block_mode":)" +
            quoted(network.mode) +
            R"(,"blocked_domains":["a.example"],"allowed_domains":[],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},)";
        return "{" + (setUp ? home : std::string()) + R"("current_ip":)" + quoted(network.currentIP) +
               R"(,"ip_matches":false})";
    }
    bool showHomeNetwork(const Network& network, int width, bool setUp = true) {
        service.on("GET", homeNetworkPath, json(200, networkBody(network, setUp)));
        return ui.show("HomeNetworkView", "animated: false", {}, width) &&
               runUntil([&] { return ui.isShown(setUp ? "setUpView" : "notSetUpView"); });
    }

    QVariant auth() { return QVariant::fromValue(&authState); }

    app::AuthState authState;
    app::test::QmlHarness ui;
};

TEST_P(FamilyOutsideTextSweep, OutsideTextStaysInItsBox) {
    const SweepRow& row = GetParam();
    for (const int width : sweepWidths()) {
        for (const HostileValue& value : hostileValues()) {
            SCOPED_TRACE(std::string(row.name) + ", " + value.name + ", " + std::to_string(width) + " px");
            service.clearScript();
            ASSERT_TRUE(row.show(*this, value.text, width));
            QCoreApplication::processEvents();
            (void)ui.window.grabWindow();
            expectOutsideTextInside(ui, row.top);
            for (const FieldCheck& field : row.fields) expectField(ui, field, value);
            ui.screen.reset();
        }
    }
}

using Sweep = FamilyOutsideTextSweep;
INSTANTIATE_TEST_SUITE_P(
    FamilyScreens, FamilyOutsideTextSweep,
    ::testing::Values(
        SweepRow{"TheFamilysName",
                 [](Sweep& t, const std::string& v, int w) { return t.showFamily({.name = v}, w); },
                 {nameField("familyHeaderCard/familyNameText")}},
        SweepRow{"APrimaryParentsName",
                 [](Sweep& t, const std::string& v, int w) { return t.showFamily({.primaryName = v}, w); },
                 {nameField("memberRow_m-1/memberName")}},
        SweepRow{"AMembersName",
                 [](Sweep& t, const std::string& v, int w) { return t.showFamily({.memberName = v}, w); },
                 {nameField("memberRow_m-2/memberName")}},
        SweepRow{"AMembersEmail",
                 [](Sweep& t, const std::string& v, int w) { return t.showFamily({.memberEmail = v}, w); },
                 {nameField("memberRow_m-2/memberEmail")}},
        SweepRow{"APendingInvitationsCode",
                 [](Sweep& t, const std::string& v, int w) { return t.showFamily({.inviteCode = v}, w); },
                 {wrappedField("invitationsSection/invitationCode")}},
        SweepRow{"AMembersNameOnTheMemberSheet",
                 [](Sweep& t, const std::string& v, int w) { return t.showMemberSheet({.memberName = v}, w); },
                 {centredName("familyMemberSheet/memberNameValue")},
                 "familyMemberSheet"},
        SweepRow{"AMembersEmailOnTheMemberSheet",
                 [](Sweep& t, const std::string& v, int w) { return t.showMemberSheet({.memberEmail = v}, w); },
                 {centredName("familyMemberSheet/memberEmailValue")},
                 "familyMemberSheet"},
        SweepRow{"TheNewInvitationsCode",
                 [](Sweep& t, const std::string& v, int w) { return t.showNewInvitation(v, w); },
                 {wrappedField("inviteFamilyMemberSheet/inviteCodeText")},
                 "inviteFamilyMemberSheet"},
        SweepRow{"TheServicesAnswerToAnInvalidCode",
                 [](Sweep& t, const std::string& v, int w) {
                     return t.showValidation(R"({"valid":false,"error":)" + quoted(v) + "}", w, "invalidCodeCard");
                 },
                 {wrappedField("invalidCodeCard/noticeText")}},
        SweepRow{"TheInvitingFamilysName",
                 [](Sweep& t, const std::string& v, int w) {
                     return t.showValidation(R"({"valid":true,"invited_by_name":"Pat","family_name":)" + quoted(v) + "}",
                                             w, "validInvitationCard");
                 },
                 {linesField("validInvitationCard/familyNameText", 3)}},
        SweepRow{"WhoInvited",
                 [](Sweep& t, const std::string& v, int w) {
                     return t.showValidation(R"({"valid":true,"family_name":"The Lees","invited_by_name":)" + quoted(v) + "}",
                                             w, "validInvitationCard");
                 },
                 {linesField("invitedByText", 3)}},
        SweepRow{"TheRegisteredIP",
                 [](Sweep& t, const std::string& v, int w) { return t.showHomeNetwork({.publicIP = v}, w); },
                 {wrappedField("registeredIPRow/labelValue")}},
        SweepRow{"TheCurrentIP",
                 [](Sweep& t, const std::string& v, int w) { return t.showHomeNetwork({.currentIP = v}, w); },
                 {wrappedField("currentIPRow/labelValue")}},
        SweepRow{"TheCurrentIPBeforeSetUp",
                 [](Sweep& t, const std::string& v, int w) { return t.showHomeNetwork({.currentIP = v}, w, false); },
                 {wrappedField("notSetUpCurrentIP")}},
        SweepRow{"ThePolicysMode",
                 [](Sweep& t, const std::string& v, int w) { return t.showHomeNetwork({.mode = v}, w); },
                 {wrappedField("policyModeRow/labelValue")}},
        SweepRow{"TheUpdatedIPInTheBanner",
                 [](Sweep& t, const std::string& v, int w) {
                     t.service.on("POST", updateIPPath,
                                  json(200, R"({"message":"ok","updated_at":"2026-03-15T00:00:00Z","public_ip":)" +
                                                quoted(v) + "}"));
                     if (!t.showHomeNetwork({}, w)) return false;
                     t.ui.tap("updateIPButton");
                     t.ui.tap("confirmButton");
                     return t.runUntil([&] { return t.ui.isShown("successBannerBox"); });
                 },
                 {wrappedField("successBannerText")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
