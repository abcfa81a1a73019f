/*
 * Declares the family records exchanged with the service, each a plain struct whose static
 * `fields` tuple names every member's JSON key and presence rule in declaration order, so the
 * generic reader and writer handle them with no coding code here. Required members must arrive
 * present and non-null, while optional ones hold std::nullopt when the key is missing or null and
 * write no key when absent. FamilyResponse nests a Family, a list of members and an optional list
 * of invitations. The two derived values, initials and timeRemaining, are computed elsewhere.
 */
#pragma once

// The family: its members, pending invitations, joining and permissions.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/Fields.h"

namespace norvanta::records {

// Every key is required, so a reply missing any of the five, or giving one as null, fails to read
// rather than leaving an empty string.
struct Family {
    std::string id;
    std::string name;
    std::string primaryParentId;
    std::string createdAt;
    std::string updatedAt;

    static constexpr auto fields = std::tuple{
        required("id", &Family::id),
        required("name", &Family::name),
        required("primary_parent_id", &Family::primaryParentId),
        required("created_at", &Family::createdAt),
        required("updated_at", &Family::updatedAt),
    };
};

// One parent of the family; `id` is its identity in lists.
struct FamilyMember {
    std::string id;
    std::string familyId;
    std::string parentId;
    std::string role;
    std::string displayName;
    bool canManageDevices = false;
    bool canManagePolicies = false;
    bool isActive = false;
    // Missing or null in a reply reads as std::nullopt, and an absent value writes no key at all,
    // never null.
    std::optional<std::string> invitedBy;
    std::optional<std::string> joinedAt;
    std::string createdAt;
    std::optional<std::string> email;

    // At most two characters of the display name, upper-cased; for the member's badge.
    std::string initials() const;

    // Keys are the members' names in snake case. The three flags are required, so their false
    // defaults only show in a record built in code.
    static constexpr auto fields = std::tuple{
        required("id", &FamilyMember::id),
        required("family_id", &FamilyMember::familyId),
        required("parent_id", &FamilyMember::parentId),
        required("role", &FamilyMember::role),
        required("display_name", &FamilyMember::displayName),
        required("can_manage_devices", &FamilyMember::canManageDevices),
        required("can_manage_policies", &FamilyMember::canManagePolicies),
        required("is_active", &FamilyMember::isActive),
        optional("invited_by", &FamilyMember::invitedBy),
        optional("joined_at", &FamilyMember::joinedAt),
        required("created_at", &FamilyMember::createdAt),
        optional("email", &FamilyMember::email),
    };
};

// An unused invitation; `id` is its identity in lists.
struct FamilyInvitation {
    std::string id;
    std::string familyId;
    std::string inviteCode;
    std::string invitedBy;
    std::optional<std::string> inviteeName;
    std::string status;
    std::string createdAt;
    // Kept as the service's text; timeRemaining reads it against the clock.
    std::string expiresAt;

    // Time left before `expiresAt` ("5m", "2h 10m", "Expired", "Unknown"), read from the clock.
    std::string timeRemaining() const;

    static constexpr auto fields = std::tuple{
        required("id", &FamilyInvitation::id),
        required("family_id", &FamilyInvitation::familyId),
        required("invite_code", &FamilyInvitation::inviteCode),
        required("invited_by", &FamilyInvitation::invitedBy),
        optional("invitee_name", &FamilyInvitation::inviteeName),
        required("status", &FamilyInvitation::status),
        required("created_at", &FamilyInvitation::createdAt),
        required("expires_at", &FamilyInvitation::expiresAt),
    };
};

struct FamilyResponse {
    std::optional<Family> family;
    std::vector<FamilyMember> members;
    // Optional, unlike members: a reply without the key, or with null, reads as std::nullopt,
    // which differs from a present empty list. The members key must be present even when the list
    // is empty.
    std::optional<std::vector<FamilyInvitation>> pendingInvitations;
    bool isPrimary = false;

    static constexpr auto fields = std::tuple{
        optional("family", &FamilyResponse::family),
        required("members", &FamilyResponse::members),
        optional("pending_invitations", &FamilyResponse::pendingInvitations),
        required("is_primary", &FamilyResponse::isPrimary),
    };
};

struct CreateInvitationRequest {
    // The request's only field, so a request without a name writes an object with no keys.
    std::optional<std::string> inviteeName;

    static constexpr auto fields = std::tuple{
        optional("invitee_name", &CreateInvitationRequest::inviteeName),
    };
};

struct CreateInvitationResponse {
    std::string inviteCode;
    std::string expiresAt;
    std::string qrData;

    static constexpr auto fields = std::tuple{
        required("invite_code", &CreateInvitationResponse::inviteCode),
        required("expires_at", &CreateInvitationResponse::expiresAt),
        required("qr_data", &CreateInvitationResponse::qrData),
    };
};

struct ValidateInviteResponse {
    bool valid = false;
    // Only `valid` is required, so a reply carrying just valid and an error, with no family
    // details, still reads.
    std::optional<std::string> familyName;
    std::optional<std::string> invitedBy;
    std::optional<std::string> expiresAt;
    std::optional<std::string> error;

    static constexpr auto fields = std::tuple{
        required("valid", &ValidateInviteResponse::valid),
        optional("family_name", &ValidateInviteResponse::familyName),
        // The one key that is not its field's name in snake case.
        optional("invited_by_name", &ValidateInviteResponse::invitedBy),
        optional("expires_at", &ValidateInviteResponse::expiresAt),
        optional("error", &ValidateInviteResponse::error),
    };
};

// Carries a password: never log a written JoinFamilyRequest.
struct JoinFamilyRequest {
    // All four are required, so each is written every time, even as an empty string.
    std::string inviteCode;
    std::string email;
    std::string password;
    std::string displayName;

    static constexpr auto fields = std::tuple{
        required("invite_code", &JoinFamilyRequest::inviteCode),
        required("email", &JoinFamilyRequest::email),
        required("password", &JoinFamilyRequest::password),
        required("display_name", &JoinFamilyRequest::displayName),
    };
};

// Carries the session token: never log it, not even when it fails to read.
struct JoinFamilyResponse {
    std::string message;
    std::string token;
    std::string parentId;
    std::string familyId;
    std::string familyName;
    std::string role;

    // Two fields per line; the order is still declaration order, as the table convention asks.
    static constexpr auto fields = std::tuple{
        required("message", &JoinFamilyResponse::message),        required("token", &JoinFamilyResponse::token),
        required("parent_id", &JoinFamilyResponse::parentId),     required("family_id", &JoinFamilyResponse::familyId),
        required("family_name", &JoinFamilyResponse::familyName), required("role", &JoinFamilyResponse::role),
    };
};

// Every flag is optional, so only the ones set are written. Setting just isActive to false writes
// {"is_active":false} and leaves both permissions out of the request.
struct UpdateMemberPermissionsRequest {
    std::optional<bool> canManageDevices;
    std::optional<bool> canManagePolicies;
    std::optional<bool> isActive;

    static constexpr auto fields = std::tuple{
        optional("can_manage_devices", &UpdateMemberPermissionsRequest::canManageDevices),
        optional("can_manage_policies", &UpdateMemberPermissionsRequest::canManagePolicies),
        optional("is_active", &UpdateMemberPermissionsRequest::isActive),
    };
};

}  // namespace norvanta::records
