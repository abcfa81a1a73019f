// The family: its members and their permissions, and invitations to join it.

#include <algorithm>

#include "Checks.h"
#include "CodeLookups.h"
#include "Routes.h"
#include "records/DateFormats.h"

namespace norvanta::standin::routes {

namespace r = records;

namespace {

// The state of an invitation code for joining: the invitation, or the reason it cannot be used.
std::expected<Invitation*, std::pair<int, std::string>> usableInvitation(Store& store, const std::string& code,
                                                                         platform::WallTime now) {
    // Checked in this order: unknown (404), no longer pending (410), expired (410). So an accepted
    // code that has also expired is reported as used.
    auto found = store.invitations.find(code);
    if (found == store.invitations.end()) {
        return std::unexpected(std::pair{404, std::string("Invalid invite code")});
    }
    if (found->second.record.status != "pending") {
        return std::unexpected(std::pair{410, std::string("This invite code has already been used")});
    }
    if (now >= found->second.expiresAt) {
        return std::unexpected(std::pair{410, std::string("This invite code has expired")});
    }
    return &found->second;
}

// Another member of the caller's family (not the primary parent), or the reply refusing it.
std::expected<Member*, ServiceReply> otherMember(Call& call, std::string_view primaryRefusal) {
    // A member of another family gets the same 404 as an unknown id, so other families' member ids
    // can't be probed.
    auto found = call.store.members.find(call.params[0]);
    if (found == call.store.members.end() || found->second.record.familyId != call.familyId()) {
        return std::unexpected(errorReply(404, "Member not found"));
    }
    if (found->second.record.role == "primary") {
        return std::unexpected(errorReply(403, std::string(primaryRefusal)));
    }
    return &found->second;
}

}  // namespace

ServiceReply getFamily(Call& call) {
    Store& store = call.store;
    const FamilyEntry& family = store.family(call.familyId());
    r::FamilyResponse response;
    response.family = family.record;
    // Members come in the order family.members holds them.
    for (const auto& [order, id] : family.members) response.members.push_back(store.members.at(id).record);
    response.isPrimary = call.isPrimary();
    // Only the primary parent sees pending invitations; for others the field keeps its default.
    if (response.isPrimary) {
        std::vector<r::FamilyInvitation> pending;
        for (const auto& code : family.invitations) {
            const Invitation& invitation = store.invitations.at(code);
            if (invitation.record.status == "pending") pending.push_back(invitation.record);
        }
        std::sort(pending.begin(), pending.end(),
                  [](const auto& a, const auto& b) { return a.createdAt < b.createdAt; });
        response.pendingInvitations = std::move(pending);
    }
    return recordReply(200, response);
}

ServiceReply createInvitation(Call& call) {
    auto body = readBody<r::CreateInvitationRequest>(call.request);
    if (!body) return body.error();
    if (body->inviteeName) {
        if (auto problem = lengthProblem("Name", *body->inviteeName, limits::name)) return errorReply(400, *problem);
    }
    Store& store = call.store;
    FamilyEntry& family = store.family(call.familyId());
    // Stale invitations are dropped before counting, so only those still held count toward the
    // limit.
    store.forgetStaleInvitations(family, call.now);
    if (family.invitations.size() >= call.options().limits.invitationsPerFamily) {
        return errorReply(429, "Too many invitations; cancel some before making another");
    }
    Invitation invitation;
    invitation.expiresAt = call.now + call.options().invitationLifetime;
    invitation.record = r::FamilyInvitation{randomUuid(),
                                            call.familyId(),
                                            store.uniqueInvitationCode(),
                                            call.parent->id,
                                            body->inviteeName,
                                            "pending",
                                            call.nowText,
                                            r::formatRfc3339Utc(invitation.expiresAt)};
    // The join link carries the same code the response returns.
    r::CreateInvitationResponse response{invitation.record.inviteCode, invitation.record.expiresAt,
                                         "norvanta://join?code=" + invitation.record.inviteCode};
    // Copied before the invitation is moved, since it keys both the store and the family's set.
    std::string code = invitation.record.inviteCode;
    store.invitations[code] = std::move(invitation);
    family.invitations.insert(code);
    return recordReply(201, response);
}

ServiceReply cancelInvitation(Call& call) {
    Store& store = call.store;
    auto found = store.invitations.find(call.params[0]);
    // Another family's invitation, or one already accepted, gets the same 404 as an unknown code.
    if (found == store.invitations.end() || found->second.record.familyId != call.familyId() ||
        found->second.record.status != "pending") {
        return errorReply(404, "Invitation not found");
    }
    // The family's set is updated through found->first before the erase below makes found invalid.
    store.family(call.familyId()).invitations.erase(found->first);
    store.invitations.erase(found);
    return messageReply("Invitation cancelled");
}

ServiceReply updateMember(Call& call) {
    // The member is checked before the body is read, so an unknown member is reported even when
    // the body is bad.
    auto member = otherMember(call, "The primary parent's permissions cannot be changed");
    if (!member) return member.error();
    auto body = readBody<r::UpdateMemberPermissionsRequest>(call.request);
    if (!body) return body.error();
    r::FamilyMember& record = (*member)->record;
    // Only the fields present in the body change; absent ones keep their values.
    if (body->canManageDevices) record.canManageDevices = *body->canManageDevices;
    if (body->canManagePolicies) record.canManagePolicies = *body->canManagePolicies;
    if (body->isActive) record.isActive = *body->isActive;
    return messageReply("Permissions updated");
}

ServiceReply removeMember(Call& call) {
    auto member = otherMember(call, "The primary parent cannot be removed");
    if (!member) return member.error();
    // A parent exists only as a member of a family, so the account goes with the membership.
    call.store.removeParent((*member)->record.parentId);
    return messageReply("Member removed");
}

ServiceReply validateInvite(Call& call) {
    Store& store = call.store;
    // The join screen reads this answer's verdict whatever its status, so a wait is told in it too.
    if (auto wait = countCodeLookup(call, call.params[0])) {
        ServiceReply reply = recordReply(429, r::ValidateInviteResponse{false, {}, {}, {}, wait.text()});
        reply.retryAfter = wait.wait;
        return reply;
    }
    auto invitation = usableInvitation(store, call.params[0], call.now);
    // The status stays 404 or 410, with valid false and the reason in the body.
    if (!invitation) {
        return recordReply(invitation.error().first,
                           r::ValidateInviteResponse{false, {}, {}, {}, invitation.error().second});
    }
    // Reached only for a code that is still usable.
    codeLookupFound(call);
    const r::FamilyInvitation& record = (*invitation)->record;
    r::ValidateInviteResponse response{true, std::nullopt, std::nullopt, record.expiresAt, std::nullopt};
    // Family name and inviter are left out when their records are gone; the verdict is still
    // valid.
    if (auto family = store.families.find(record.familyId); family != store.families.end()) {
        response.familyName = family->second.record.name;
    }
    if (auto inviter = store.parents.find(record.invitedBy); inviter != store.parents.end()) {
        response.invitedBy = inviter->second.name;
    }
    return recordReply(200, response);
}

ServiceReply joinFamily(Call& call) {
    auto body = readBody<r::JoinFamilyRequest>(call.request);
    if (!body) return body.error();
    Store& store = call.store;
    // Checks the code and the address; run again once the password is hashed, as the lock was
    // let go meanwhile.
    auto check = [&]() -> std::expected<Invitation*, ServiceReply> {
        auto invitation = usableInvitation(store, body->inviteCode, call.now);
        if (!invitation) return std::unexpected(errorReply(400, invitation.error().second));
        if (!store.families.contains((*invitation)->record.familyId)) {
            return std::unexpected(errorReply(400, "Invalid invite code"));
        }
        if (store.parentByEmail.contains(lowerAscii(body->email))) {
            return std::unexpected(errorReply(409, "Email already registered"));
        }
        return *invitation;
    };
    if (auto wait = countCodeLookup(call, body->inviteCode)) return mustWait(wait);
    // This check replaces usableInvitation's 404 or 410 with 400, as check() does too.
    auto invitation = usableInvitation(store, body->inviteCode, call.now);
    if (!invitation) return errorReply(400, invitation.error().second);
    codeLookupFound(call);
    // Input checks come after the code check, so a bad code is reported before bad fields.
    if (auto problem = emailProblem(body->email)) return errorReply(400, *problem);
    if (auto problem = passwordProblem(body->password)) return errorReply(400, *problem);
    std::string name = trimmed(body->displayName);
    if (name.empty()) return errorReply(400, "Display name is required");
    if (auto problem = lengthProblem("Display name", name, limits::name)) return errorReply(400, *problem);
    // Running check() before the costly hash means a taken email or an unusable code costs no
    // hashing.
    if (auto checked = check(); !checked) return checked.error();

    // Read while the lock is held, so the unlocked hash uses only the body and this copy.
    const int iterations = call.options().passwordIterations;
    PasswordHash password = call.unlocked([&] { return hashPassword(body->password, iterations); });
    // Meanwhile the code may have been used or the email registered by another call, so the
    // pointer from the first check is not reused.
    auto checked = check();
    if (!checked) return checked.error();
    // A member made is no guess: the address is no heavier for the hash at its next sign-in.
    store.hashing.forgive(call.request.remoteAddress);
    r::FamilyInvitation& record = (*checked)->record;
    const FamilyEntry& family = store.family(record.familyId);
    ParentAccount& parent = store.createParent(body->email, std::move(password), "", name, std::nullopt);
    store.addMember(parent, record.familyId, "member", record.invitedBy, call.nowText);
    // Marking the invitation accepted makes usableInvitation refuse the code from now on.
    record.status = "accepted";
    return recordReply(
        201, r::JoinFamilyResponse{"Welcome to " + family.record.name, store.issueToken(parent, call.now), parent.id,
                                   record.familyId, family.record.name, "member"});
}

}  // namespace norvanta::standin::routes
