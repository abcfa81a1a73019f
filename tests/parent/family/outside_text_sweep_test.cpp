// Every field of the family and home network screens that shows text from outside (a family's,
// a member's or an inviter's name, an e-mail, an invitation code, the service's error, an IP
// address, a policy's mode), driven with each hostile value in every window width and look:
// every painted text stays inside its box and the window, every button inside the window, a name
// keeps to one line and to its screen's alignment, a code is shown whole.

#include "FamilyTestSupport.h"
#include "QmlHarness.h"
#include "app/AuthState.h"
#include "parent/family/FamilyMembersViewModel.h"
#include "OutsideTextRows.h"
#include "qt/OutsideTextSweep.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using app::test::OutsideKind;
using app::test::OutsideText;

// Declared ahead so SweepRow can name the fixture, which in turn takes SweepRow as its parameter
// type.
class FamilyOutsideTextSweep;
using SweepRow = OutsideTextRow<FamilyOutsideTextSweep>;

// Each parameter row shows one screen or sheet with a single field carrying outside text; the
// helpers below script the service with that text in place and return false when the screen or the
// item they wait for never appears.
class FamilyOutsideTextSweep : public ParentScreenTest, public ::testing::WithParamInterface<SweepRow> {
public:
    using ParentScreenTest::runUntil;
    using ParentScreenTest::service;
    // Signed in as p-1, the parent the family answer names as primary, so the family screen loads
    // as the primary parent sees it.
    FamilyOutsideTextSweep() { authState.login("session-token", "p-1", "pat@example.com", "Pat Lee"); }

    // Builds one member record with the given name and e-mail inserted through jsonText; the
    // parent id is "p-" followed by the member id, so "m-2" gives "p-m-2".
    static std::string member(const std::string& id, const std::string& role, const std::string& name,
                              const std::string& email) {
        return R"({"id":")" + id + R"(","family_id":"f-1","parent_id":"p-)" + id + R"(","role":")" + role +
               R"(","display_name":)" + jsonText(name) + R"(,"email":)" + jsonText(email) +
               R"(,"can_manage_devices":true,"can_manage_policies":false,"is_active":true,"created_at":"2026-01-01T00:00:00Z"})";
    }
    // Ordinary defaults; each row overrides one field with a designated initializer, so only that
    // field carries the outside text.
    struct Family {
        std::string name = "The Lees";
        std::string primaryName = "Pat Lee";
        std::string memberName = "Sam";
        std::string memberEmail = "sam@example.com";
        std::string inviteCode = "ABC123";
    };
    // Answers the family request with two members, m-1 as primary and m-2 as member, and one
    // pending invitation; the outside value can be the family's name, either member's name, the
    // second member's e-mail or the invitation code.
    void answerFamily(const Family& family) {
        service.on(
            "GET", familyPath,
            json(
                200,
                R"({"family":{"id":"f-1","name":)" + jsonText(family.name) +
                    R"(,"primary_parent_id":"p-1","created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},)"
                    R"("members":[)" +
                    member("m-1", "primary", family.primaryName, "pat@example.com") + "," +
                    member("m-2", "member", family.memberName, family.memberEmail) +
                    R"(],"pending_invitations":[{"id":"i-1","family_id":"f-1","invite_code":)" +
                    jsonText(family.inviteCode) +
                    R"(,"invited_by":"p-1","status":"pending","created_at":"2026-01-01T00:00:00Z","expires_at":"2099-01-01T00:00:00Z"}],)"
                    R"("is_primary":true})"));
    }
    // Waits for the row of m-2, the last member in the answer, as the sign that the list has
    // loaded.
    bool showFamily(const Family& family) {
        answerFamily(family);
        return ui.show("FamilyMembersView", "animated: false", {{"authState", auth()}}) &&
               runUntil([&] { return ui.isShown("memberRow_m-2"); });
    }
    // The sheets on their own, over their screen's object: what lies beneath a sheet is covered.
    bool showMemberSheet(const Family& family) {
        answerFamily(family);
        // The model is loaded directly, without its screen, and m-2 is selected before the sheet
        // is shown over it.
        model = std::make_unique<FamilyMembersViewModel>();
        model->loadFamily();
        // Gives up before selecting anything if loading never ends.
        if (!runUntil([&] { return !model->isLoading(); })) return false;
        model->selectMember(QStringLiteral("m-2"));
        return ui.show("FamilyMemberSheet", "animated: false", {{"model", QVariant::fromValue(model.get())}});
    }
    // The code also goes into qr_data as a join link, so the QR content carries the same outside
    // text; the sheet is shown only once the model says it has an invitation to show.
    bool showNewInvitation(const std::string& code) {
        answerFamily({});
        service.on(
            "POST", invitePath,
            json(200, R"({"invite_code":)" + jsonText(code) + R"(,"expires_at":"2099-01-01T00:00:00Z","qr_data":)" +
                          jsonText("norvanta://join?code=" + code) + "}"));
        model = std::make_unique<FamilyMembersViewModel>();
        model->createInvitation();
        // Waits on the model's flag because nothing is on screen yet.
        if (!runUntil([&] { return model->showInviteSheet(); })) return false;
        return ui.show("InviteFamilyMemberSheet", "", {{"model", QVariant::fromValue(model.get())}});
    }
    // Goes through the join screen as a person would, typing a six-character code and tapping the
    // check button, then waits for the card the answer should produce: the invalid card or the
    // valid invitation card.
    bool showValidation(const std::string& answer, const char* shownItem) {
        service.on("GET", invitePath + "/ABC123", json(200, answer));
        if (!ui.show("JoinFamilyView", "animated: false", {{"authState", auth()}})) return false;
        // ABC123 matches the path scripted just above, so the check receives the given answer.
        ui.type("inviteCodeField", "ABC123");
        ui.tap("validateCodeButton");
        return runUntil([&] { return ui.isShown(shownItem); });
    }
    // Defaults for the home network answer; each row replaces one field.
    struct Network {
        std::string publicIP = "203.0.113.7";
        std::string currentIP = "198.51.100.4";
        std::string mode = "blacklist";
    };
    // With setUp false the answer holds only current_ip and ip_matches, so the screen should show
    // its not-set-up view.
    bool showHomeNetwork(const Network& network, bool setUp = true) {
        const std::string home =
            R"("home_network":{"id":"hn-1","parent_id":"p-1","name":"Home","public_ip":)" + jsonText(network.publicIP) +
            R"(,"is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-03-14T08:04:09Z"},)"
            R"("policy":{"id":"hp-1","home_network_id":"hn-1","parent_id":"p-1","is_blocked":true,"block_mode":)" +
            jsonText(network.mode) +
            R"(,"blocked_domains":["a.example"],"allowed_domains":[],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},)";
        service.on("GET", homeNetworkPath,
                   json(200, "{" + (setUp ? home : std::string()) + R"("current_ip":)" + jsonText(network.currentIP) +
                                 R"(,"ip_matches":false})"));
        return ui.show("HomeNetworkView", "animated: false") &&
               runUntil([&] { return ui.isShown(setUp ? "setUpView" : "notSetUpView"); });
    }
    // Reaches the success banner through the update and confirm buttons; the banner text comes
    // from the public_ip in the update answer.
    bool showUpdatedIP(const std::string& ip) {
        service.on(
            "POST", updateIPPath,
            json(200, R"({"message":"ok","updated_at":"2026-03-15T00:00:00Z","public_ip":)" + jsonText(ip) + "}"));
        // Starts from the default network, set up, so the update button is on screen.
        if (!showHomeNetwork({})) return false;
        ui.tap("updateIPButton");
        ui.tap("confirmButton");
        return runUntil([&] { return ui.isShown("successBannerBox"); });
    }

    // Screens receive the auth state as a QObject pointer wrapped in a QVariant.
    QVariant auth() { return QVariant::fromValue(&authState); }
    // Called between runs: the screen goes first because sheets were shown with a raw pointer to
    // model, and the script is cleared so one run's answers cannot serve the next.
    void reset() {
        ui.screen.reset();
        model.reset();
        service.clearScript();
    }

    app::AuthState authState;
    std::unique_ptr<FamilyMembersViewModel> model;
    // Declared last, so it is destroyed before model and authState, both of which a shown screen
    // may refer to.
    app::test::QmlHarness ui;
};

// The rows and panels of these screens that hold text as a card does.
const std::vector<QString> familyBoxes = {"memberRow_m-1", "memberRow_m-2", "invitationBox",   "invalidCodeCard",
                                          "valuePanel",    "insetPanel",    "successBannerBox"};

// sweepRow drives the row's show function with each outside value, calling reset before every run,
// and checks the row's texts along with the listed boxes.
TEST_P(FamilyOutsideTextSweep, OutsideTextStaysInItsBox) {
    sweepRow(
        *this, GetParam(), ui, [&] { reset(); }, familyBoxes);
}

// The invite sheet stays as wide as the window under a code of any length: its QR code centred,
// its title and "Done" in the bar.
TEST_F(FamilyOutsideTextSweep, TheInviteSheetKeepsItsQRCodeCentredUnderAnyCode) {
    // Each non-empty outside value gets a fresh invitation sheet.
    for (const app::test::HostileValue& value : app::test::hostileValues()) {
        if (value.text.empty()) continue;
        SCOPED_TRACE(value.name);
        reset();
        ASSERT_TRUE(showNewInvitation(value.text));
        // Lets layout settle before anything is measured.
        app::test::OutsideTextCheck(ui).settle();
        QQuickItem* code = ui.findVisible("inviteQRCode");
        ASSERT_TRUE(code);
        const QRectF drawn = app::test::sweep::sceneRect(code);
        // The QR code's centre must lie within one pixel of the window's horizontal centre,
        // whatever the code's length.
        EXPECT_NEAR(drawn.center().x(), ui.window.width() / 2.0, 1.0)
            << "the QR code lies at " << app::test::sweep::describe(drawn);
        QQuickItem* sheet = ui.findVisible("inviteFamilyMemberSheet");
        ASSERT_TRUE(sheet);
        // An implicit width above the window's would mean the code is pushing the sheet wider than
        // the window.
        EXPECT_LE(sheet->implicitWidth(), ui.window.width()) << "the sheet asks for more than the window";
    }
}

using Sweep = FamilyOutsideTextSweep;
// Short names for the kinds of text the rows below check.
constexpr OutsideKind name = OutsideKind::Name;
constexpr OutsideKind sentence = OutsideKind::Sentence;
constexpr OutsideKind code = OutsideKind::Code;
// Each row gives its name, a function that shows its screen with the value in place, and item
// paths paired with their kind; some also set clearOf or maxLines. Each instantiated test is named
// after its row.
INSTANTIATE_TEST_SUITE_P(
    FamilyScreens, FamilyOutsideTextSweep,
    ::testing::Values(
        SweepRow{"TheFamilysName",
                 [](Sweep& t, const std::string& v) { return t.showFamily({.name = v}); },
                 {{"familyHeaderCard/familyNameText", name}}},
        SweepRow{.name = "APrimaryParentsName",
                 .show = [](Sweep& t, const std::string& v) { return t.showFamily({.primaryName = v}); },
                 .texts = {{"memberRow_m-1/memberName", name}},
                 .clearOf = "memberRow_m-1/primaryBadge"},
        SweepRow{"AMembersName",
                 [](Sweep& t, const std::string& v) { return t.showFamily({.memberName = v}); },
                 {{"memberRow_m-2/memberName", name}}},
        SweepRow{"AMembersEmail",
                 [](Sweep& t, const std::string& v) { return t.showFamily({.memberEmail = v}); },
                 {{"memberRow_m-2/memberEmail", name}}},
        SweepRow{"APendingInvitationsCode",
                 [](Sweep& t, const std::string& v) { return t.showFamily({.inviteCode = v}); },
                 {{"invitationsSection/invitationCode", code}}},
        SweepRow{"AMembersNameOnTheMemberSheet",
                 [](Sweep& t, const std::string& v) { return t.showMemberSheet({.memberName = v}); },
                 {{"memberNameValue", name}}},
        SweepRow{"AMembersEmailOnTheMemberSheet",
                 [](Sweep& t, const std::string& v) { return t.showMemberSheet({.memberEmail = v}); },
                 {{"memberEmailValue", name}}},
        SweepRow{"TheNewInvitationsCode",
                 [](Sweep& t, const std::string& v) { return t.showNewInvitation(v); },
                 {{"inviteCodeText", code}}},
        SweepRow{"TheServicesAnswerToAnInvalidCode",
                 [](Sweep& t, const std::string& v) {
                     // The outside text is the service's reason for refusing, which the invalid
                     // card shows.
                     return t.showValidation(R"({"valid":false,"error":)" + jsonText(v) + "}", "invalidCodeCard");
                 },
                 {{"invalidCodeCard/noticeText", sentence}}},
        SweepRow{.name = "TheInvitingFamilysName",
                 .show =
                     [](Sweep& t, const std::string& v) {
                         // Here the family's name may wrap, up to the row's three lines.
                         return t.showValidation(
                             R"({"valid":true,"invited_by_name":"Pat","family_name":)" + jsonText(v) + "}",
                             "validInvitationCard");
                     },
                 .texts = {{"validInvitationCard/familyNameText", sentence}},
                 .maxLines = 3},
        SweepRow{.name = "WhoInvited",
                 .show =
                     [](Sweep& t, const std::string& v) {
                         return t.showValidation(
                             R"({"valid":true,"family_name":"The Lees","invited_by_name":)" + jsonText(v) + "}",
                             "validInvitationCard");
                     },
                 .texts = {{"validInvitationCard/invitedByText", sentence}},
                 .maxLines = 3},
        // Both names of an invitation at once: the card lays itself out around two long texts.
        SweepRow{.name = "TheInvitingFamilysNameAndWhoInvited",
                 .show =
                     [](Sweep& t, const std::string& v) {
                         // The same value in both fields, so two long texts share the card.
                         return t.showValidation(
                             R"({"valid":true,"family_name":)" + jsonText(v) + R"(,"invited_by_name":)" + jsonText(v) + "}",
                             "validInvitationCard");
                     },
                 .texts = {{"validInvitationCard/familyNameText", sentence}, {"validInvitationCard/invitedByText", sentence}},
                 .maxLines = 3},
        SweepRow{"TheRegisteredIP",
                 [](Sweep& t, const std::string& v) { return t.showHomeNetwork({.publicIP = v}); },
                 {{"registeredIPRow/labelValue", code}}},
        SweepRow{"TheCurrentIP",
                 [](Sweep& t, const std::string& v) { return t.showHomeNetwork({.currentIP = v}); },
                 {{"currentIPRow/labelValue", code}}},
        SweepRow{"TheCurrentIPBeforeSetUp",
                 [](Sweep& t, const std::string& v) { return t.showHomeNetwork({.currentIP = v}, false); },
                 {{"notSetUpCurrentIP", code}}},
        SweepRow{"ThePolicysMode",
                 [](Sweep& t, const std::string& v) { return t.showHomeNetwork({.mode = v}); },
                 {{"policyModeRow/labelValue", name}}},
        SweepRow{"TheUpdatedIPInTheBanner",
                 [](Sweep& t, const std::string& v) { return t.showUpdatedIP(v); },
                 {{"successBannerText", sentence}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
