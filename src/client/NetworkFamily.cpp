// Family and home network: the home network and its public address, the family with its members
// and invitations, and joining a family with an invitation.

#include "NetworkService.h"
#include "RequestFlow.h"

namespace norvanta::client {

void NetworkService::getHomeNetwork(Callback<records::HomeNetworkResponse> callback) {
    // A GET with no body; the answer is decoded as a HomeNetworkResponse.
    sendFor(Call("GET", RequestPath().literal("/home-network")), std::move(callback));
}

void NetworkService::createHomeNetwork(const std::optional<std::string>& name, bool confirm,
                                       Callback<records::CreateHomeNetworkResponse> callback) {
    // Both the optional name and the `confirm` flag are passed on exactly as given.
    sendFor(Call("POST", RequestPath().literal("/home-network"),
                 jsonBody(records::CreateHomeNetworkRequest{name, confirm})),
            std::move(callback));
}

void NetworkService::updateHomeNetworkIP(Callback<records::UpdateHomeNetworkIPResponse> callback) {
    // The body always carries `true`, and the caller chooses nothing.
    sendFor(Call("POST", RequestPath().literal("/home-network/update-ip"),
                 jsonBody(records::UpdateHomeNetworkIPRequest{true})),
            std::move(callback));
}

void NetworkService::getFamily(Callback<records::FamilyResponse> callback) {
    sendFor(Call("GET", RequestPath().literal("/family")), std::move(callback));
}

void NetworkService::createInvitation(const std::optional<std::string>& inviteeName,
                                      Callback<records::CreateInvitationResponse> callback) {
    // A missing invitee name is sent as an empty optional, not as an empty string.
    sendFor(
        Call("POST", RequestPath().literal("/family/invite"), jsonBody(records::CreateInvitationRequest{inviteeName})),
        std::move(callback));
}

void NetworkService::cancelInvitation(const std::string& inviteCode, Callback<void> callback) {
    // The code is a segment of the same path that `validateInvite` reads with a GET and no token.
    sendFor(Call("DELETE", RequestPath().literal("/family/invite/").segment(inviteCode)), std::move(callback));
}

void NetworkService::updateMemberPermissions(const std::string& memberId, std::optional<bool> canManageDevices,
                                             std::optional<bool> canManagePolicies, std::optional<bool> isActive,
                                             Callback<void> callback) {
    // Each permission is optional, so a caller can change some of them and leave the rest. Removal
    // uses the same path with DELETE.
    sendFor(Call("PUT", RequestPath().literal("/family/members/").segment(memberId),
                 jsonBody(records::UpdateMemberPermissionsRequest{canManageDevices, canManagePolicies, isActive})),
            std::move(callback));
}

void NetworkService::removeFamilyMember(const std::string& memberId, Callback<void> callback) {
    sendFor(Call("DELETE", RequestPath().literal("/family/members/").segment(memberId)), std::move(callback));
}

void NetworkService::validateInvite(const std::string& inviteCode, Callback<records::ValidateInviteResponse> callback) {
    // No token is sent, so someone who has not signed in can check a code.
    Call call("GET", RequestPath().literal("/family/invite/").segment(inviteCode), std::nullopt, Authorization::none);
    // The verdict is in the body whatever the status: a 404 saying "not valid" is an answer.
    send(std::move(call), [callback](Result<HttpResponse> delivered) {
        if (!delivered) {
            callback(failure(delivered.error()));
            return;
        }
        // Only a transport failure is an error here; any status, 404 included, goes to decoding.
        callback(decode<records::ValidateInviteResponse>(delivered->body));
    });
}

void NetworkService::joinFamily(const std::string& inviteCode, const std::string& email, const std::string& password,
                                const std::string& displayName, Callback<records::JoinFamilyResponse> callback) {
    // No token is sent, and the credentials travel in the body.
    Call call("POST", RequestPath().literal("/family/join"),
              jsonBody(records::JoinFamilyRequest{inviteCode, email, password, displayName}), Authorization::none);
    // The answer carries the new session token: nothing of it is logged.
    send(std::move(call), [callback](Result<HttpResponse> delivered) {
        if (!delivered) {
            callback(failure(delivered.error()));
            return;
        }
        // 409 is tested before the general `>= 400` case so that it gets its own fixed text.
        if (delivered->status == 409) {
            callback(failure(NetworkError::serverError("Email already registered")));
            return;
        }
        // Any other status from 400 up, 401 included, is a serverError with the service's text or
        // "Failed to join family". No refresh is tried.
        if (delivered->status >= 400) {
            callback(failure(NetworkError::serverError(serverText(*delivered, "Failed to join family"))));
            return;
        }
        // Every status below 400 is decoded as a join answer.
        callback(decode<records::JoinFamilyResponse>(delivered->body));
    });
}

}  // namespace norvanta::client
