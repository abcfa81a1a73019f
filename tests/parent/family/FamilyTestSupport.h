/*
 * Builds the service's family answers as JSON text by string concatenation, for the family and
 * home network tests to script against the paths declared here. memberJson and invitationJson each
 * give one object; familyJson wraps lists of them with the fixed family header and the is_primary
 * flag. Every value is spliced in without escaping, so callers pass text that can stand inside a
 * JSON string as it is.
 */
#pragma once

// What the family and home network screen tests share: the parent screens' fixture and the
// service's answers, written as literal JSON.

#include "../dashboard/DashboardTestSupport.h"

#include <string>

namespace norvanta::parent::test {

inline const std::string familyPath = "/api/v1/family";
inline const std::string invitePath = "/api/v1/family/invite";
inline const std::string joinPath = "/api/v1/family/join";
inline const std::string homeNetworkPath = "/api/v1/home-network";
inline const std::string updateIPPath = "/api/v1/home-network/update-ip";

// parent_id is "p-" followed by the member id, so "m-2" gives "p-m-2". emailField is a whole JSON
// member such as an "email" pair, added after a comma; empty leaves the key out.
inline std::string memberJson(const std::string& id, const std::string& role, const std::string& name,
                              const std::string& emailField = "", bool devices = false, bool policies = false,
                              bool active = true) {
    // JSON booleans are written unquoted, as true or false.
    auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
    return R"({"id":")" + id + R"(","family_id":"f-1","parent_id":"p-)" + id + R"(","role":")" + role +
           R"(","display_name":")" + name + R"(","can_manage_devices":)" + flag(devices) +
           R"(,"can_manage_policies":)" + flag(policies) + R"(,"is_active":)" + flag(active) +
           R"(,"created_at":"2026-01-01T00:00:00Z")" + (emailField.empty() ? "" : "," + emailField) + "}";
}

// invited_by and status are fixed: every invitation built here is pending and made by p-1.
inline std::string invitationJson(const std::string& id, const std::string& code, const std::string& expiresAt) {
    return R"({"id":")" + id + R"(","family_id":"f-1","invite_code":")" + code +
           R"(","invited_by":"p-1","status":"pending","created_at":"2026-01-01T00:00:00Z","expires_at":")" + expiresAt +
           R"("})";
}

inline const std::string familyHeaderJson =
    R"({"id":"f-1","name":"The Lees","primary_parent_id":"p-1","created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})";

// The family of a primary parent ("Pat") with one further parent ("Sam") and one invitation.
inline std::string familyJson(bool isPrimary = true, const std::string& members = "",
                              const std::string& invitations = "") {
    // An empty string cannot mean an empty list: it brings in the default pair, Pat as primary and
    // Sam as an active member who may manage devices but not policies.
    const std::string memberList =
        members.empty() ? memberJson("m-1", "primary", "Pat Lee", R"("email":"pat@example.com")") + "," +
                              memberJson("m-2", "member", "Sam", R"("email":"sam@example.com")", true, false, true)
                        : members;
    // Likewise an empty string yields the default invitation, code ABC123, whose expiry lies far
    // ahead; a test that needs no invitations has to build the answer another way.
    const std::string invitationList =
        invitations.empty() ? invitationJson("i-1", "ABC123", "2099-01-01T00:00:00Z") : invitations;
    return R"({"family":)" + familyHeaderJson + R"(,"members":[)" + memberList + R"(],"pending_invitations":[)" +
           invitationList + R"(],"is_primary":)" + (isPrimary ? "true" : "false") + "}";
}

}  // namespace norvanta::parent::test
