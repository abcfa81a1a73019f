// Service answers the previews of the join-family, family members and home network screens show.
#pragma once

#include <QString>

namespace norvanta::preview {

// The check of an invitation code: a family to join, or a code past its time.
inline constexpr const char* validInvitation =
    R"json({"valid": true, "family_name": "The Lee Family", "invited_by_name": "Pat Lee"})json";
inline constexpr const char* expiredInvitation = R"json({"valid": false, "error": "This invitation has expired"})json";

// GET family: three members (one inactive, one without an e-mail address) and two invitations, one
// of them expired, as the primary parent or another member sees it.
QString familyAnswer(bool primary);
// POST of a new invitation.
QString invitationAnswer();
// GET home network: none set up yet; set up and reached from home; set up, reached from elsewhere.
QString homeNetworkNotSetUp();
QString homeNetworkConnected();
QString homeNetworkElsewhere();
// POST of an update of the home network's address to the one it is reached from.
inline constexpr const char* updatedIP =
    R"json({"message": "IP updated", "public_ip": "203.0.113.7", "updated_at": "2026-01-01T00:00:00Z"})json";

}  // namespace norvanta::preview
