// Sample content for the previews of the join-family, family members and home network screens:
// the states a parent would see, set without sending anything.

#include "app/PropertyAssign.h"
#include "parent/family/FamilyMembersView.h"
#include "parent/family/HomeNetworkView.h"
#include "parent/family/JoinFamilyView.h"
#include "platform/Clock.h"
#include "records/DateFormats.h"

#include <chrono>

namespace norvanta::parent {

namespace {

// Every sample member belongs to family f-1, has "p-" plus its id as parentId, and may manage
// devices. Only role, name, email and active vary, and a nullopt email gives a member without one.
records::FamilyMember sampleMember(const std::string& id, const std::string& role, const std::string& name,
                                   std::optional<std::string> email, bool active) {
    records::FamilyMember member;
    member.id = id;
    member.familyId = "f-1";
    member.parentId = "p-" + id;
    member.role = role;
    member.displayName = name;
    member.email = std::move(email);
    member.canManageDevices = true;
    member.isActive = active;
    member.createdAt = "2026-01-01T00:00:00Z";
    return member;
}

records::FamilyInvitation sampleInvitation(const std::string& id, const std::string& code, int hoursLeft) {
    records::FamilyInvitation invitation;
    invitation.id = id;
    invitation.familyId = "f-1";
    invitation.inviteCode = code;
    invitation.status = "pending";
    // Expiry is now plus hoursLeft hours plus 30 minutes, written as RFC 3339 UTC. So 23 gives 23
    // h 30 m left, while -1 gives an invitation that ran out 30 minutes ago: one live row and one
    // expired row.
    invitation.expiresAt =
        records::formatRfc3339Utc(platform::clock().now() + std::chrono::hours(hoursLeft) + std::chrono::minutes(30));
    return invitation;
}

// The same three members and two invitations serve every sample; primary only sets isPrimary.
records::FamilyResponse sampleFamily(bool primary) {
    records::FamilyResponse response;
    records::Family family;
    family.id = "f-1";
    family.name = "The Lee Family";
    response.family = family;
    response.members = {sampleMember("m-1", "primary", "Pat Lee", "pat@example.com", true),
                        sampleMember("m-2", "member", "Sam Lee", "sam@example.com", true),
                        sampleMember("m-3", "member", "Grandma", std::nullopt, false)};
    response.pendingInvitations =
        std::vector{sampleInvitation("i-1", "K7Q2M9", 23), sampleInvitation("i-2", "B4X8ZP", -1)};
    response.isPrimary = primary;
    return response;
}

records::HomeNetwork sampleNetwork() {
    records::HomeNetwork network;
    network.id = "hn-1";
    network.name = "Home";
    network.publicIP = "203.0.113.7";
    network.isActive = true;
    network.updatedAt = "2026-03-14T08:04:09.250Z";
    return network;
}

records::HomeNetworkPolicy samplePolicy() {
    records::HomeNetworkPolicy policy;
    policy.blockMode = "blacklist";
    policy.blockedDomains = {"ads.example", "casino.example", "adult.example"};
    return policy;
}

}  // namespace

void JoinFamilyView::showPreview(const QString& sample) {
    previewSample_ = sample;
    // Every sample except "code" starts with an invite code filled in, so only "code" shows an
    // empty entry.
    setInviteCode(sample == "code" ? QString() : QStringLiteral("K7Q2M9"));
    setIsValidating(sample == "validating");
    if (sample == "invalid") {
        records::ValidateInviteResponse invalid;
        invalid.error = "This invitation has expired";
        setValidationResult(invalid, inviteCode_);
    }
    // These four samples share a valid invitation and a filled-in form. "mismatch" differs only by
    // a confirm password that does not match, and "joining" and "error" add their own state below.
    if (sample == "account" || sample == "mismatch" || sample == "joining" || sample == "error") {
        records::ValidateInviteResponse valid;
        valid.valid = true;
        valid.familyName = "The Lee Family";
        valid.invitedBy = "Pat Lee";
        setValidationResult(valid, inviteCode_);
        setDisplayName("Sam Lee");
        setEmail("sam@example.com");
        setPassword("family2024");
        setConfirmPassword(sample == "mismatch" ? "family2025" : "family2024");
    }
    setIsJoining(sample == "joining");
    if (sample == "error") {
        setErrorMessage("Email already registered");
        setShowError(true);
    }
    setShowScanner(sample == "scanner");
    emit validationResultChanged();
}

void FamilyMembersView::showPreview(const QString& sample) {
    previewSample_ = sample;
    setIsLoading(sample == "loading");
    // The loading and error samples leave familyResponse_ as it was. Every other sample gets the
    // sample family, with the viewer primary except for "member".
    if (sample != "loading" && sample != "error") familyResponse_ = sampleFamily(sample != "member");
    if (sample == "error") {
        setErrorMessage("No region configured. Please select a region first.");
        setShowError(true);
    }
    if (sample == "invite") {
        inviteCode_ = "K7Q2M9";
        inviteQRData_ = "norvanta://join?code=K7Q2M9";
        emit inviteChanged();
        setShowInviteSheet(true);
    }
    if (sample == "memberSheet" || sample == "remove") {
        // at(1) is the second sample member, whose role is "member"; the family is set for both of
        // these samples above. Storing the same member as memberToRemove_ gives the "remove"
        // confirmation its target.
        selectedMember_ = familyResponse_->members.at(1);
        memberToRemove_ = selectedMember_;
        emit selectedMemberChanged();
    }
    // Called for every sample, so each sheet or confirmation the sample does not name is set
    // hidden.
    setShowMemberSheet(sample == "memberSheet");
    setShowRemoveConfirmation(sample == "remove");
    emit familyChanged();
}

void HomeNetworkView::showPreview(const QString& sample) {
    previewSample_ = sample;
    setIsLoading(sample == "loading");
    const bool setUp = sample == "connected" || sample == "mismatch" || sample == "updating" || sample == "banner" ||
                       sample == "update";
    // Only the five set-up samples show a registered network with its policy; all others show
    // none.
    homeNetwork_ = setUp ? std::optional(sampleNetwork()) : std::nullopt;
    policy_ = setUp ? std::optional(samplePolicy()) : std::nullopt;
    // The current address differs from the registered one for "mismatch" and "update", and is
    // empty for "error".
    currentIP_ = sample == "mismatch" || sample == "update" ? QStringLiteral("198.51.100.4")
                 : sample == "error"                        ? QString()
                                                            : QStringLiteral("203.0.113.7");
    // Assigned directly; the homeNetworkChanged emitted at the end announces it together with the
    // network.
    ipMatches_ = setUp && sample != "mismatch" && sample != "update";
    setIsUpdatingIP(sample == "updating");
    setShowCreateConfirmation(sample == "create");
    setShowUpdateIPConfirmation(sample == "update");
    if (sample == "banner") {
        // The text is set without showSuccess, so no delayed hide is scheduled and the banner
        // stays up in the preview.
        app::assignProperty(this, successMessage_, QStringLiteral("IP updated to 203.0.113.7"),
                            &HomeNetworkView::successMessageChanged);
        setShowSuccessMessage(true);
    }
    if (sample == "error") {
        setErrorMessage("Access denied");
        setShowError(true);
    }
    emit homeNetworkChanged();
}

}  // namespace norvanta::parent
