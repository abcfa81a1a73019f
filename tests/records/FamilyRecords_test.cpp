// Family records, including the one key that is not its field's name in snake case.

#include <string>

#include <gtest/gtest.h>

#include "RecordTestSupport.h"
#include "records/Records.h"

namespace norvanta::records {
namespace {

using testing::expectFailure;
using testing::expectRoundTrip;
using testing::readOk;
using testing::RecordCase;

// A family object with every key present.
constexpr const char* kFamily =
    R"({"id":"f1","name":"The Smiths","primary_parent_id":"p1","created_at":"c","updated_at":"u"})";
// A member with all three optional keys present: invited_by, joined_at and email.
constexpr const char* kMemberFull =
    R"({"id":"m1","family_id":"f1","parent_id":"p2","role":"member","display_name":"Jo Smith",)"
    R"("can_manage_devices":true,"can_manage_policies":false,"is_active":true,"invited_by":"p1",)"
    R"("joined_at":"2024-02-01T00:00:00Z","created_at":"c","email":"jo@example.com"})";
// A member with only its required keys; the tests below edit this text to remove or break one key.
constexpr const char* kMemberMinimal =
    R"({"id":"m1","family_id":"f1","parent_id":"p2","role":"primary","display_name":"Jo",)"
    R"("can_manage_devices":true,"can_manage_policies":true,"is_active":true,"created_at":"c"})";
// An invitation, used on its own, nested in FamilyResponse, and for the timeRemaining check at the
// end of the file.
constexpr const char* kInvitation =
    R"({"id":"i1","family_id":"f1","invite_code":"XY12","invited_by":"p1","invitee_name":"Kim",)"
    R"("status":"pending","created_at":"c","expires_at":"2024-02-02T00:00:00Z"})";

// Wraps a list of key-value pairs in braces to form a FamilyResponse body.
std::string familyResponse(const std::string& body) { return "{" + body + "}"; }

const RecordCase kCases[] = {
    {"FamilyKeysRoundTrip", [] { expectRoundTrip<Family>(kFamily); }},
    {"FamilyMemberKeysRoundTrip", [] { expectRoundTrip<FamilyMember>(kMemberFull); }},
    {"FamilyMemberWithoutOptionalsReads",
     [] {
         auto m = readOk<FamilyMember>(kMemberMinimal);
         // All three optionals must be empty when their keys are absent.
         EXPECT_FALSE(m.invitedBy || m.joinedAt || m.email);
         EXPECT_EQ(m.role, "primary");
     }},
    {"FamilyMemberWithoutDisplayNameFails",
     [] {
         std::string m = kMemberMinimal;
         // The count of 20 is the length of the matched text, trailing comma included, so the
         // object stays valid.
         m.replace(m.find(R"("display_name":"Jo",)"), 20, "");
         expectFailure<FamilyMember>(m, "display_name: required key is missing");
     }},
    {"FamilyMemberNumericPermissionFails",
     [] {
         std::string m = kMemberMinimal;
         // The count of 26 covers the key and its true value, which are replaced with the number
         // 1. Numbers are not read as Booleans.
         m.replace(m.find(R"("can_manage_policies":true)"), 26, R"("can_manage_policies":1)");
         expectFailure<FamilyMember>(m, "can_manage_policies: expected a Boolean, found a number");
     }},
    {"FamilyInvitationKeysRoundTrip", [] { expectRoundTrip<FamilyInvitation>(kInvitation); }},
    {"FamilyResponseKeysRoundTrip",
     [] {
         // A full response with all four keys, each list holding one element.
         expectRoundTrip<FamilyResponse>(familyResponse(std::string(R"("family":)") + kFamily + R"(,"members":[)" +
                                                        kMemberFull + R"(],"pending_invitations":[)" + kInvitation +
                                                        R"(],"is_primary":true)"));
     }},
    {"FamilyResponseWithoutInvitationsHasNoList",
     [] {
         auto r = readOk<FamilyResponse>(
             familyResponse(std::string(R"("members":[)") + kMemberMinimal + R"(],"is_primary":false)"));
         // An absent pending_invitations key stays nullopt, which is kept apart from an empty
         // list. family is optional too, while members is always a list.
         EXPECT_FALSE(r.pendingInvitations.has_value());
         EXPECT_FALSE(r.family.has_value());
         EXPECT_EQ(r.members.size(), 1u);
     }},
    {"FamilyResponseEmptyInvitationsIsEmptyList",
     [] {
         auto r = readOk<FamilyResponse>(familyResponse(R"("members":[],"pending_invitations":[],"is_primary":true)"));
         // A present but empty list reads as an engaged, empty optional.
         ASSERT_TRUE(r.pendingInvitations.has_value());
         EXPECT_TRUE(r.pendingInvitations->empty());
         // The empty list is written back, unlike the nullopt case, which writes no key.
         EXPECT_EQ(write(r), R"({"members":[],"pending_invitations":[],"is_primary":true})");
     }},
    {"FamilyResponseNullFamilyIsAbsent",
     [] {
         // A null family reads as absent, the same as a missing key.
         EXPECT_FALSE(readOk<FamilyResponse>(familyResponse(R"("family":null,"members":[],"is_primary":true)"))
                          .family.has_value());
     }},
    {"FamilyResponseWithoutMembersFails",
     [] {
         // members is required even when the other keys are present.
         expectFailure<FamilyResponse>(familyResponse(R"("pending_invitations":[],"is_primary":true)"),
                                       "members: required key is missing");
     }},
    {"FamilyResponseBadInvitationFailsAll",
     [] {
         // One bad element fails the whole read. The path gives the list key, the index and the
         // element's missing key.
         expectFailure<FamilyResponse>(
             familyResponse(R"("members":[],"pending_invitations":[{"id":"i"}],"is_primary":true)"),
             "pending_invitations[0].family_id: required key is missing");
     }},
    {"CreateInvitationRequestWithoutNameIsEmptyObject", [] { EXPECT_EQ(write(CreateInvitationRequest{}), "{}"); }},
    {"CreateInvitationRequestWithName",
     [] { EXPECT_EQ(write(CreateInvitationRequest{"Kim"}), R"({"invitee_name":"Kim"})"); }},
    {"CreateInvitationResponseKeysRoundTrip",
     [] { expectRoundTrip<CreateInvitationResponse>(R"({"invite_code":"XY12","expires_at":"e","qr_data":"q"})"); }},
    {"CreateInvitationResponseWithoutQrDataFails",
     [] {
         // qr_data is required on the invitation response.
         expectFailure<CreateInvitationResponse>(R"({"invite_code":"XY12","expires_at":"e"})",
                                                 "qr_data: required key is missing");
     }},
    {"ValidateInviteKeysRoundTrip",
     [] {
         // Every key is present here, including invited_by_name, which is spelled unlike its
         // field.
         expectRoundTrip<ValidateInviteResponse>(
             R"({"valid":true,"family_name":"Smiths","invited_by_name":"Ann","expires_at":"e","error":"x"})");
     }},
    {"ValidateInviteWithOnlyValidReads",
     [] {
         // valid is the only required key. The other four fields stay empty without their keys.
         auto r = readOk<ValidateInviteResponse>(R"({"valid":false})");
         EXPECT_FALSE(r.valid);
         // invitedBy is the field that reads from the key invited_by_name.
         EXPECT_FALSE(r.familyName || r.invitedBy || r.expiresAt || r.error);
     }},
    {"ValidateInviteReadsInviterFromInvitedByName",
     [] { EXPECT_EQ(readOk<ValidateInviteResponse>(R"({"valid":true,"invited_by_name":"Ann"})").invitedBy, "Ann"); }},
    {"ValidateInviteIgnoresInvitedBy",
     [] {
         // The field's own snake-case name, invited_by, is an unknown key here and is ignored.
         EXPECT_FALSE(readOk<ValidateInviteResponse>(R"({"valid":true,"invited_by":"Ann"})").invitedBy.has_value());
     }},
    {"ValidateInviteWithoutValidFails",
     [] { expectFailure<ValidateInviteResponse>(R"({"error":"expired"})", "valid: required key is missing"); }},
    {"JoinFamilyRequestKeysRoundTrip",
     [] {
         // All four keys of the join request are present.
         expectRoundTrip<JoinFamilyRequest>(
             R"({"invite_code":"XY12","email":"e","password":"pw","display_name":"Jo"})");
     }},
    {"JoinFamilyResponseKeysRoundTrip",
     [] {
         // All six keys of the join response are present.
         expectRoundTrip<JoinFamilyResponse>(
             R"({"message":"ok","token":"t","parent_id":"p","family_id":"f","family_name":"n","role":"member"})");
     }},
    {"JoinFamilyResponseWithoutRoleFails",
     [] {
         // role is required on the join response.
         expectFailure<JoinFamilyResponse>(
             R"({"message":"ok","token":"t","parent_id":"p","family_id":"f","family_name":"n"})",
             "role: required key is missing");
     }},
    {"UpdatePermissionsWithOnePermissionWritesOneKey",
     [] {
         // Every permission is optional, and only those that are set are written. A false value is
         // written, not dropped.
         UpdateMemberPermissionsRequest request;
         request.canManagePolicies = false;
         EXPECT_EQ(write(request), R"({"can_manage_policies":false})");
     }},
    {"UpdatePermissionsKeysRoundTrip",
     [] {
         // All three permission keys are present, with a false value among them.
         expectRoundTrip<UpdateMemberPermissionsRequest>(
             R"({"can_manage_devices":true,"can_manage_policies":false,"is_active":true})");
     }},
};
// Turns the rows of kCases into tests under the FamilyRecords name.
NORVANTA_RECORD_TABLE(FamilyRecords, kCases);

}  // namespace
}  // namespace norvanta::records

namespace norvanta::records {
namespace {

TEST(FamilyRecordsDerived, MemberAndInvitationForwardTheirFields) {
    // These helpers work on records read from the same texts as the table above.
    FamilyMember member = testing::readOk<FamilyMember>(kMemberFull);
    // The expected initials take the first letter of each of the two words in kMemberFull's
    // display name.
    EXPECT_EQ(member.initials(), "JS");
    FamilyInvitation invitation = testing::readOk<FamilyInvitation>(kInvitation);
    invitation.expiresAt = "2024-02-02T00:00:00";  // no zone: not a point in time
    // Where the expiry cannot be taken as a point in time, timeRemaining returns the text
    // "Unknown" instead of failing.
    EXPECT_EQ(invitation.timeRemaining(), "Unknown");
}

}  // namespace
}  // namespace norvanta::records
