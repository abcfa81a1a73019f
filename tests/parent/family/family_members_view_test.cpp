// The family members screen through its C++ object: loading, what only the primary parent gets,
// invitations, permission changes and removal.

#include "FamilyTestSupport.h"
#include "doubles/RecordingPasteboard.h"
#include "parent/family/FamilyMembersViewModel.h"
#include "records/DateFormats.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

// Finds a row by id in the view's members; a missing id records a failure and returns an empty
// map, so the test goes on and its following checks fail on default values.
QVariantMap memberWithId(const QVariantList& members, const QString& id) {
    for (const auto& member : members) {
        if (member.toMap().value("id").toString() == id) return member.toMap();
    }
    ADD_FAILURE() << "no member " << id.toStdString();
    return {};
}

class FamilyMembersViewTest : public ParentScreenTest {
protected:
    // Installs the recording pasteboard that copyInviteCode writes to and removes it in the
    // destructor, so no later test copies into a destroyed object.
    FamilyMembersViewTest() { platform::installPasteboard(&pasteboard); }
    ~FamilyMembersViewTest() override { platform::installPasteboard(nullptr); }

    // loadFamily raises isLoading before it returns; the loop then runs until the answer is
    // handled.
    void loadAndSettle() {
        view.loadFamily();
        ASSERT_TRUE(view.isLoading());
        ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    }
    // Sam's member sheet, opened by the primary parent.
    void openSam() {
        service.on("GET", familyPath, json(200, familyJson()));
        loadAndSettle();
        view.selectMember("m-2");
        ASSERT_TRUE(view.showMemberSheet());
        // Forgets the load's request, so later counts of family requests count only reloads caused
        // by the test's own action.
        service.clearRequests();
    }

    platform::RecordingPasteboard pasteboard;
    FamilyMembersViewModel view;
};

TEST_F(FamilyMembersViewTest, ThePrimaryParentOpensEveryOtherMemberAndSeesInvitations) {
    EXPECT_TRUE(view.isLoading()) << "the first frame already shows the loading view";
    // Sam's role is "Primary" with a capital, which the view does not take for the primary role,
    // and Kim is inactive and has an e-mail.
    const std::string members = memberJson("m-1", "primary", "Pat Lee") + "," + memberJson("m-2", "Primary", "Sam") +
                                "," +
                                memberJson("m-3", "member", "Kim", R"("email":"kim@example.com")", false, false, false);
    // One invitation whose expiry is long past and one whose expiry does not parse.
    service.on("GET", familyPath,
               json(200, familyJson(true, members,
                                    invitationJson("i-1", "OLD111", "2020-01-01T00:00:00Z") + "," +
                                        invitationJson("i-2", "NEW222", "not a date"))));
    loadAndSettle();
    EXPECT_TRUE(view.isPrimary());
    EXPECT_EQ(view.familyName(), "The Lees");
    const QVariantList list = view.members();
    ASSERT_EQ(list.size(), 3);
    EXPECT_FALSE(memberWithId(list, "m-1").value("openable").toBool()) << "the primary row never opens";
    EXPECT_TRUE(memberWithId(list, "m-1").value("isPrimaryRole").toBool());
    EXPECT_TRUE(memberWithId(list, "m-2").value("openable").toBool()) << "\"Primary\" is not \"primary\"";
    EXPECT_FALSE(memberWithId(list, "m-2").value("isPrimaryRole").toBool());
    // A one-word name gives its first two letters in capitals, so "Sam" shows "SA".
    EXPECT_EQ(memberWithId(list, "m-2").value("initials").toString(), "SA");
    // Sam's member JSON here carries no email key.
    EXPECT_FALSE(memberWithId(list, "m-2").value("hasEmail").toBool());
    EXPECT_FALSE(memberWithId(list, "m-3").value("isActive").toBool());

    const QVariantList invitations = view.pendingInvitations();
    ASSERT_EQ(invitations.size(), 2);
    EXPECT_TRUE(invitations[0].toMap().value("expired").toBool());
    EXPECT_FALSE(invitations[1].toMap().value("expired").toBool()) << "an unreadable expiry is not expired";

    // The primary row is not openable, so selecting it opens no sheet; an inactive member still
    // opens.
    view.selectMember("m-1");
    EXPECT_FALSE(view.showMemberSheet());
    view.selectMember("m-3");
    EXPECT_TRUE(view.showMemberSheet());
    EXPECT_EQ(view.selectedMember()->id, "m-3");
}

// The row's colour and its text read an expiry the same way, however far it lies from now.
TEST_F(FamilyMembersViewTest, AnInvitationsColourAndTextAgreeForEveryYear) {
    const struct {
        const char* expiresAt;
        const char* timeLeft;
        bool expired;
    } table[] = {
        {"0001-01-01T00:00:00Z", "Expired", true},                    // before the wall clock's span
        {"1600-06-01T12:00:00.5Z", "Expired", true},                  // before it, with a fraction
        {"2025-12-31T23:59:00Z", "Expired", true},                    // a minute ago
        {"2026-01-01T00:05:30Z", "Expires in 5m", false},             // in five and a half minutes
        {"9999-12-31T23:59:59Z", "Expires in 69898631h 59m", false},  // after the wall clock's span
    };
    // One invitation per table row, comma-separated, in table order, which the view's rows keep.
    std::string invitations;
    for (std::size_t i = 0; i < std::size(table); ++i) {
        if (i > 0) invitations += ",";
        invitations += invitationJson("i-" + std::to_string(i), "CODE" + std::to_string(i), table[i].expiresAt);
    }
    service.on("GET", familyPath, json(200, familyJson(true, "", invitations)));
    loadAndSettle();
    const QVariantList rows = view.pendingInvitations();
    // Qt lists count with qsizetype while std::size gives size_t, hence the cast.
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(std::size(table)));
    for (std::size_t i = 0; i < std::size(table); ++i) {
        const QVariantMap row = rows[static_cast<qsizetype>(i)].toMap();
        EXPECT_EQ(row.value("timeLeft").toString(), table[i].timeLeft) << table[i].expiresAt;
        EXPECT_EQ(row.value("expired").toBool(), table[i].expired) << table[i].expiresAt;
    }
}

TEST_F(FamilyMembersViewTest, AnInvitationsLineSaysTheTimeLeftOrThatItExpired) {
    // Builds an RFC 3339 expiry the given number of seconds after the platform clock's now.
    const auto in = [](std::chrono::seconds left) { return records::formatRfc3339Utc(platform::clock().now() + left); };
    // 7830 seconds is 2 hours and 630 seconds, shown as "2h 10m" with the 30 seconds dropped; 330
    // seconds shows "5m"; exactly zero left already counts as expired; an unreadable expiry reads
    // "Unknown" here though its expired flag stays false.
    const struct {
        const char* name;
        std::string expiresAt;
        const char* line;
    } cases[] = {
        {"hours and minutes left", in(std::chrono::seconds(2 * 3600 + 10 * 60 + 30)), "Expires in 2h 10m"},
        {"under an hour left", in(std::chrono::seconds(5 * 60 + 30)), "Expires in 5m"},
        {"run out at this moment", in(std::chrono::seconds(0)), "Expired"},
        {"run out long ago", "2020-01-01T00:00:00Z", "Expired"},
        {"an expiry that does not read as a date", "not a date", "Expires in Unknown"},
    };
    std::string invitations;
    // A comma before every invitation but the first.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        invitations +=
            (i ? "," : "") + invitationJson("i-" + std::to_string(i), "CODE0" + std::to_string(i), cases[i].expiresAt);
    service.on("GET", familyPath, json(200, familyJson(true, "", invitations)));
    loadAndSettle();
    const QVariantList shown = view.pendingInvitations();
    ASSERT_EQ(shown.size(), static_cast<qsizetype>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(shown[static_cast<qsizetype>(i)].toMap().value("timeLeft").toString().toStdString(), cases[i].line);
    }
}

TEST_F(FamilyMembersViewTest, AMemberWhoIsNotPrimaryOpensNobodyAndSeesNoInvitations) {
    // The answer still lists Sam and an invitation, so anything hidden below is hidden by the
    // view.
    service.on("GET", familyPath, json(200, familyJson(false)));
    loadAndSettle();
    EXPECT_FALSE(view.isPrimary());
    for (const auto& member : view.members()) EXPECT_FALSE(member.toMap().value("openable").toBool());
    EXPECT_TRUE(view.pendingInvitations().isEmpty()) << "even though the answer lists one";
    view.selectMember("m-2");
    EXPECT_FALSE(view.showMemberSheet());
}

TEST_F(FamilyMembersViewTest, AFailedLoadShowsTheAlertAndKeepsTheFamilyLoadedBefore) {
    // The body's error field becomes the message shown.
    service.on("GET", familyPath, json(500, R"({"error":"Database unavailable"})"));
    loadAndSettle();
    EXPECT_FALSE(view.hasFamilyResponse()) << "the error state with \"Try Again\"";
    EXPECT_TRUE(view.showError());
    EXPECT_EQ(view.errorMessage(), "Database unavailable");

    // Two answers for the same path, taken one per load in the order scripted: the first load
    // succeeds, the second is refused.
    service.clearScript();
    service.on("GET", familyPath, json(200, familyJson()));
    service.on("GET", familyPath, json(403, "{}"));
    // Dismisses the alert from the first failure before retrying.
    view.setShowError(false);
    loadAndSettle();
    ASSERT_TRUE(view.hasFamilyResponse());
    // The refused reload keeps the two members loaded before it and shows the 403 text.
    loadAndSettle();
    EXPECT_TRUE(view.hasFamilyResponse());
    EXPECT_EQ(view.members().size(), 2);
    EXPECT_EQ(view.errorMessage(), "Access denied");
}

TEST_F(FamilyMembersViewTest, ANewInvitationOpensItsSheetAndDoneListsIt) {
    service.on("GET", familyPath, json(200, familyJson()));
    loadAndSettle();
    // The gate holds the invitation's answer, so the second tap below comes while the first
    // request is still running.
    service.on(
        "POST", invitePath,
        gate.hold(json(
            201,
            R"({"invite_code":"XYZ789","expires_at":"2099-01-01T00:00:00Z","qr_data":"norvanta://join?code=XYZ789"})")));
    view.createInvitation();
    EXPECT_TRUE(view.isCreatingInvite());
    view.createInvitation();
    gate.open();
    ASSERT_TRUE(runUntil([&] { return view.showInviteSheet(); }));
    EXPECT_FALSE(view.isCreatingInvite());
    EXPECT_EQ(requestsTo(invitePath), 1u) << "a second tap while the first runs sends nothing";
    // Compared parsed, so spacing does not matter; the body is an empty object.
    EXPECT_EQ(nlohmann::json::parse(bodyOf(invitePath)), nlohmann::json::object()) << "no invitee name";
    EXPECT_EQ(view.inviteCode(), "XYZ789");
    EXPECT_EQ(view.inviteQRData(), "norvanta://join?code=XYZ789");
    EXPECT_EQ(requestsTo(familyPath), 1u) << "no reload until the sheet is closed";

    view.copyInviteCode();
    EXPECT_EQ(pasteboard.copied(), QStringList{"XYZ789"});

    // Closing the sheet starts the reload that lists the new invitation; the code itself stays in
    // the view.
    view.closeInviteSheet();
    EXPECT_FALSE(view.showInviteSheet());
    EXPECT_TRUE(view.isLoading());
    ASSERT_TRUE(runUntil([&] { return !view.isLoading(); }));
    EXPECT_EQ(requestsTo(familyPath), 2u);
    EXPECT_EQ(view.inviteCode(), "XYZ789") << "kept after the sheet closed";
}

TEST_F(FamilyMembersViewTest, AFailedInvitationOpensNoSheet) {
    // No family is loaded here; createInvitation alone is enough for the failure.
    service.on("POST", invitePath, json(403, "{}"));
    view.createInvitation();
    ASSERT_TRUE(runUntil([&] { return !view.isCreatingInvite(); }));
    EXPECT_FALSE(view.showInviteSheet());
    EXPECT_EQ(view.errorMessage(), "Access denied");
}

TEST_F(FamilyMembersViewTest, CancellingAnInvitationSendsItsCodeThenReloads) {
    service.on("GET", familyPath, json(200, familyJson()));
    service.on("DELETE", invitePath + "/ABC123", json(200, R"({"message":"cancelled"})"));
    loadAndSettle();
    view.cancelInvitation("ABC123");
    // Success shows as the second family load: the cancellation reloads once it is confirmed.
    ASSERT_TRUE(runUntil([&] { return requestsTo(familyPath) == 2 && !view.isLoading(); }));
    EXPECT_EQ(requestsTo(invitePath + "/ABC123"), 1u);

    // The code goes in the path, not in a body.
    service.on("DELETE", invitePath + "/GONE11", json(404, "{}"));
    view.cancelInvitation("GONE11");
    ASSERT_TRUE(runUntil([&] { return view.showError(); }));
    EXPECT_EQ(view.errorMessage(), "Resource not found");
    EXPECT_EQ(requestsTo(familyPath), 2u) << "a failed cancellation reloads nothing";
}

// Each switch sends its own key alone, and once the service confirms, the sheet shows the new value.
TEST_F(FamilyMembersViewTest, EachSwitchSendsOneKeyAndShowsTheConfirmedValue) {
    // set is a pointer to one of the view model's setters, called below through .*, so one loop
    // covers all three switches.
    struct Case {
        const char* name;
        void (FamilyMembersViewModel::*set)(bool);
        const char* key;
        bool value;
        const char* field;
    };
    // Each value is the opposite of Sam's stored one (devices on, policies off, account active),
    // so every case is a real change.
    const std::vector<Case> cases = {
        {"devices", &FamilyMembersViewModel::setCanManageDevices, "can_manage_devices", false, "canManageDevices"},
        {"policies", &FamilyMembersViewModel::setCanManagePolicies, "can_manage_policies", true, "canManagePolicies"},
        {"account", &FamilyMembersViewModel::setAccountActive, "is_active", false, "isActive"},
    };
    openSam();
    const std::string path = familyPath + "/members/m-2";
    service.on("PUT", path, json(200, R"({"message":"updated"})"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so one family request means exactly one reload after this change.
        service.clearRequests();
        (view.*c.set)(c.value);
        ASSERT_TRUE(runUntil([&] { return requestsTo(familyPath) == 1 && !view.isLoading(); }));
        // The body holds only this switch's key with the new value.
        EXPECT_EQ(nlohmann::json::parse(bodyOf(path)), nlohmann::json({{c.key, c.value}}));
        EXPECT_EQ(view.selectedMemberMap().value(c.field).toBool(), c.value) << "the switch keeps the new position";
        EXPECT_FALSE(view.showError());
    }
}

TEST_F(FamilyMembersViewTest, AFailedPermissionChangeKeepsTheStoredValue) {
    openSam();
    service.on("PUT", familyPath + "/members/m-2", json(403, "{}"));
    // Sam may manage devices, so false is a change; the refused request leaves the stored true and
    // reloads nothing.
    view.setCanManageDevices(false);
    ASSERT_TRUE(runUntil([&] { return view.showError(); }));
    EXPECT_EQ(view.errorMessage(), "Access denied");
    EXPECT_TRUE(view.selectedMember()->canManageDevices);
    EXPECT_EQ(requestsTo(familyPath), 0u);
}

TEST_F(FamilyMembersViewTest, TheRemovalConfirmationRisesThreeTenthsOfASecondAfterTheSheetCloses) {
    openSam();
    view.requestRemoval();
    EXPECT_FALSE(view.showMemberSheet());
    // 0.29 s falls short of the delay and 0.31 s in total passes it, so the question rises between
    // the two.
    loop.advance(platform::Seconds(0.29));
    EXPECT_FALSE(view.showRemoveConfirmation());
    loop.advance(platform::Seconds(0.02));
    EXPECT_TRUE(view.showRemoveConfirmation());

    // Cancelling closes the question but keeps Sam selected, and the pending work sends no
    // request.
    view.cancelRemoval();
    EXPECT_FALSE(view.showRemoveConfirmation());
    EXPECT_EQ(view.selectedMember()->id, "m-2");
    loop.runPending();
    EXPECT_EQ(service.requestCount(), 0u);
}

// The confirmation removes the member whose sheet asked for it, even when another row was
// selected before it rose.
TEST_F(FamilyMembersViewTest, RemovalRemovesTheMemberItWasRequestedFor) {
    const std::string members = memberJson("m-1", "primary", "Pat") + "," + memberJson("m-2", "member", "Sam") + "," +
                                memberJson("m-3", "member", "Kim");
    service.on("GET", familyPath, json(200, familyJson(true, members)));
    service.on("DELETE", familyPath + "/members/m-2", json(200, R"({"message":"removed"})"));
    loadAndSettle();
    view.selectMember("m-2");
    // The removal is requested while m-2 is selected; selecting m-3 afterwards must not change
    // whom it removes.
    view.requestRemoval();
    view.selectMember("m-3");
    view.closeMemberSheet();
    // Advances by the view's own constant rather than a literal.
    loop.advance(FamilyMembersViewModel::removalConfirmationDelay);
    ASSERT_TRUE(view.showRemoveConfirmation());
    view.removeMember();
    ASSERT_TRUE(runUntil([&] { return requestsTo(familyPath) == 2 && !view.isLoading(); }));
    EXPECT_EQ(requestsTo(familyPath + "/members/m-2"), 1u);
    EXPECT_EQ(requestsTo(familyPath + "/members/m-3"), 0u);
    ASSERT_TRUE(view.selectedMember());
    EXPECT_EQ(view.selectedMember()->id, "m-3") << "another member's selection stays";
}

TEST_F(FamilyMembersViewTest, RemovalSuccessClearsTheMemberAndFailureKeepsIt) {
    openSam();
    // A 500 with an error text, which is shown as given.
    service.on("DELETE", familyPath + "/members/m-2", json(500, R"({"error":"Try later"})"));
    view.requestRemoval();
    loop.advance(FamilyMembersViewModel::removalConfirmationDelay);
    view.removeMember();
    ASSERT_TRUE(runUntil([&] { return view.showError(); }));
    EXPECT_EQ(view.errorMessage(), "Try later");
    EXPECT_EQ(view.selectedMember()->id, "m-2");
    EXPECT_FALSE(view.showMemberSheet()) << "the sheet is not reopened";

    // Fresh answers: the removal now succeeds and the reload lists only Pat.
    service.clearScript();
    service.on("DELETE", familyPath + "/members/m-2", json(200, R"({"message":"removed"})"));
    service.on("GET", familyPath, json(200, familyJson(true, memberJson("m-1", "primary", "Pat"))));
    view.requestRemoval();
    loop.advance(FamilyMembersViewModel::removalConfirmationDelay);
    view.removeMember();
    // Success clears the selection and reloads the family.
    ASSERT_TRUE(runUntil([&] { return !view.selectedMember() && !view.isLoading(); }));
    EXPECT_EQ(view.members().size(), 1);
}

}  // namespace
}  // namespace norvanta::parent::test
