// Service answers the previews of the join-family, family members and home network screens show, as
// the service would send them: the screens' objects take them through the same readers as a real
// answer. Invitations expire relative to the clock, so their answers are written when asked for.

#include "FamilySamples.h"

#include "platform/Clock.h"
#include "records/Coding.h"
#include "records/DateFormats.h"
#include "records/FamilyRecords.h"
#include "records/HomeNetworkRecords.h"

#include <chrono>

namespace norvanta::preview {

namespace {

// Wraps the text records::write produced as the QString that the preview's @answer settings take
// as a body.
QString json(const std::string& text) { return QString::fromStdString(text); }

// Every member belongs to family "f-1" and gets a parent id made from its own id; "m-2" gets
// "p-m-2". That makes the invitations' invitedBy "p-m-1" the parent of member m-1.
records::FamilyMember member(const std::string& id, const std::string& role, const std::string& name,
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

// The expiry is written from the platform clock at the moment of the call: hoursLeft hours plus 30
// minutes ahead. An argument of 23 leaves 23 h 30 min; -1 gives an expiry 30 minutes in the past.
records::FamilyInvitation invitation(const std::string& id, const std::string& code, int hoursLeft) {
    records::FamilyInvitation invitation;
    invitation.id = id;
    invitation.familyId = "f-1";
    invitation.inviteCode = code;
    invitation.invitedBy = "p-m-1";
    invitation.status = "pending";
    invitation.createdAt = "2026-01-01T00:00:00Z";
    invitation.expiresAt =
        records::formatRfc3339Utc(platform::clock().now() + std::chrono::hours(hoursLeft) + std::chrono::minutes(30));
    return invitation;
}

// Without setUp, only currentIP is filled in: there is no network or policy, and ipMatches is
// false whatever the address. With setUp, ipMatches is true only when currentIP equals the
// registered address.
records::HomeNetworkResponse homeNetwork(bool setUp, const std::string& currentIP) {
    records::HomeNetworkResponse response;
    if (setUp) {
        records::HomeNetwork network;
        network.id = "hn-1";
        network.name = "Home";
        network.publicIP = "203.0.113.7";
        network.isActive = true;
        network.updatedAt = "2026-03-14T08:04:09.250Z";
        response.homeNetwork = network;
        records::HomeNetworkPolicy policy;
        policy.blockMode = "blacklist";
        policy.blockedDomains = {"ads.example", "casino.example", "adult.example"};
        response.policy = policy;
    }
    response.currentIP = currentIP;
    // The comparison is with the literal, not with network.publicIP, so changing the registered
    // address means changing it in both places.
    response.ipMatches = setUp && currentIP == "203.0.113.7";
    return response;
}

}  // namespace

// `primary` changes only isPrimary; the members and invitations are the same either way. The
// expiries are computed again at each call.
QString familyAnswer(bool primary) {
    records::FamilyResponse response;
    records::Family family;
    family.id = "f-1";
    family.name = "The Lee Family";
    response.family = family;
    response.members = {member("m-1", "primary", "Pat Lee", "pat@example.com", true),
                        member("m-2", "member", "Sam Lee", "sam@example.com", true),
                        member("m-3", "member", "Grandma", std::nullopt, false)};
    response.pendingInvitations = std::vector{invitation("i-1", "K7Q2M9", 23), invitation("i-2", "B4X8ZP", -1)};
    response.isPrimary = primary;
    return json(records::write(response));
}

// The expiry is exactly 24 hours ahead, without the half hour that `invitation` adds. qrData
// carries the same code as inviteCode.
QString invitationAnswer() {
    records::CreateInvitationResponse response;
    response.inviteCode = "K7Q2M9";
    response.expiresAt = records::formatRfc3339Utc(platform::clock().now() + std::chrono::hours(24));
    response.qrData = "norvanta://join?code=K7Q2M9";
    return json(records::write(response));
}

// This answer has two members and a single invitation, whose code is outsideTextInviteCode. The
// family name mixes \n and \r\n line breaks.
QString outsideTextFamilyAnswer() {
    records::FamilyResponse response;
    records::Family family;
    family.id = "f-1";
    family.name = "The Lee\nFamily\r\nof Three";
    response.family = family;
    response.members = {
        member("m-1", "primary", "\u05DE\u05D9\u05D4 \u05DB\u05D4\u05DF", "pat@example.com", true),
        member("m-2", "member", "Sam Lee\nSecond line", "averyveryveryveryveryveryverylongaddress@example.com", true)};
    response.pendingInvitations = std::vector{invitation("i-1", outsideTextInviteCode, 23)};
    response.isPrimary = true;
    return json(records::write(response));
}

QString outsideTextInvitationAnswer() {
    records::CreateInvitationResponse response;
    response.inviteCode = outsideTextInviteCode;
    response.expiresAt = records::formatRfc3339Utc(platform::clock().now() + std::chrono::hours(24));
    // The std::string is needed because outsideTextInviteCode is a const char*, and two pointers
    // cannot be added.
    response.qrData = std::string("norvanta://join?code=") + outsideTextInviteCode;
    return json(records::write(response));
}

QString outsideTextValidInvitation() {
    records::ValidateInviteResponse response;
    response.valid = true;
    std::string words;
    while (words.size() < 5000) words += "Maximilian ";
    response.familyName = words;
    response.invitedBy = words;
    return json(records::write(response));
}

QString homeNetworkOutsideText() {
    // ipMatches is computed before publicIP is replaced, against the original literal. It stays
    // false here, since the current IPv6 address differs from it.
    records::HomeNetworkResponse response = homeNetwork(true, "2001:db8:ffff:1234:5678:9abc:def0:1111");
    response.homeNetwork->publicIP = "2001:0db8:85a3:0000:0000:8a2e:0370:7334";
    return json(records::write(response));
}

// The three answers differ only in setUp and the current address. The first has no network (no
// match), the second matches the registered address, and the third does not.
QString homeNetworkNotSetUp() { return json(records::write(homeNetwork(false, "203.0.113.7"))); }
QString homeNetworkConnected() { return json(records::write(homeNetwork(true, "203.0.113.7"))); }
QString homeNetworkElsewhere() { return json(records::write(homeNetwork(true, "198.51.100.4"))); }

}  // namespace norvanta::preview
