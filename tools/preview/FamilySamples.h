// Service answers the previews of the join-family, family members and home network screens show.
#pragma once

#include <QString>

namespace norvanta::preview {

// The check of an invitation code: a family to join, or a code past its time.
inline constexpr const char* validInvitation =
    R"json({"valid": true, "family_name": "The Lee Family", "invited_by_name": "Pat Lee"})json";
inline constexpr const char* expiredInvitation = R"json({"valid": false, "error": "This invitation has expired"})json";
// The service's answer to a join: the account is made and in the family.
inline constexpr const char* joinedFamily =
    R"json({"message": "Joined", "token": "preview-session", "parent_id": "p-2", "family_id": "f-1", "family_name": "The Lee Family", "role": "member"})json";

// GET family: three members (one inactive, one without an e-mail address) and two invitations, one
// of them expired, as the primary parent or another member sees it.
QString familyAnswer(bool primary);
// POST of a new invitation.
QString invitationAnswer();
// The same answers with what a service may send: names with line breaks, right-to-left or one long
// word, an invitation code as long as a UUID, a family and an inviter of 5,000 characters, a service
// error of one long word, IPv6 addresses.
inline constexpr const char* outsideTextInviteCode = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
QString outsideTextFamilyAnswer();
QString outsideTextInvitationAnswer();
QString outsideTextValidInvitation();
inline constexpr const char* outsideTextInvalidInvitation =
    R"json({"valid": false, "error": "This_invitation_has_expired_This_invitation_has_expired_This_invitation_has_expired"})json";
QString homeNetworkOutsideText();
// GET home network: none set up yet; set up and reached from home; set up, reached from elsewhere.
QString homeNetworkNotSetUp();
QString homeNetworkConnected();
QString homeNetworkElsewhere();
// POST of an update of the home network's address to the one it is reached from.
inline constexpr const char* updatedIP =
    R"json({"message": "IP updated", "public_ip": "203.0.113.7", "updated_at": "2026-01-01T00:00:00Z"})json";

}  // namespace norvanta::preview
