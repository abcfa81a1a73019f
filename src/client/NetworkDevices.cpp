// Device operations: renaming and deleting a device, its policy and its blocked and allowed domains.

#include "NetworkService.h"
#include "RequestFlow.h"

namespace norvanta::client {

namespace {

// Every device operation's path starts here, with the id added through `segment` rather than
// `literal`, so it goes in as a value and not as fixed path text.
RequestPath devicePath(const std::string& deviceId) { return RequestPath().literal("/devices/").segment(deviceId); }

}  // namespace

void NetworkService::deleteDevice(const std::string& deviceId, Callback<void> callback) {
    // The DELETE carries no body, and the callback receives no record, only success or failure.
    sendFor(Call("DELETE", devicePath(deviceId)), std::move(callback));
}

void NetworkService::updateDevice(const std::string& deviceId, const std::string& displayName,
                                  Callback<records::Device> callback) {
    // The second field of the update request is always `std::nullopt`, so this call only ever sets
    // the display name.
    sendFor(Call("PUT", devicePath(deviceId), jsonBody(records::UpdateDeviceRequest{displayName, std::nullopt})),
            std::move(callback));
}

void NetworkService::getDevicePolicy(const std::string& deviceId, Callback<records::DevicePolicy> callback) {
    // The path is the device path extended with "/policy", for example "/devices/<id>/policy".
    sendFor(Call("GET", devicePath(deviceId).literal("/policy")), std::move(callback));
}

void NetworkService::updateDevicePolicy(const std::string& deviceId, bool isBlocked, const std::string& blockMode,
                                        Callback<records::DevicePolicy> callback) {
    // `isBlocked` and `blockMode` always travel together in one PUT, and `blockMode` is passed on
    // unchecked.
    sendFor(Call("PUT", devicePath(deviceId).literal("/policy"),
                 jsonBody(records::UpdatePolicyRequest{isBlocked, blockMode})),
            std::move(callback));
}

void NetworkService::blockDeviceDomain(const std::string& deviceId, const std::string& domain,
                                       Callback<void> callback) {
    // Adding a domain puts it in the JSON body of a POST, while removing it puts it into the path
    // instead.
    sendFor(Call("POST", devicePath(deviceId).literal("/policy/block"), jsonBody(records::AddDomainRequest{domain})),
            std::move(callback));
}

void NetworkService::unblockDeviceDomain(const std::string& deviceId, const std::string& domain,
                                         Callback<void> callback) {
    // The domain follows the trailing slash as its own segment, so the path ends
    // "/policy/block/<domain>".
    sendFor(Call("DELETE", devicePath(deviceId).literal("/policy/block/").segment(domain)), std::move(callback));
}

void NetworkService::allowDeviceDomain(const std::string& deviceId, const std::string& domain,
                                       Callback<void> callback) {
    // This mirrors `blockDeviceDomain`, but it targets the allow list under "/policy/allow".
    sendFor(Call("POST", devicePath(deviceId).literal("/policy/allow"), jsonBody(records::AddDomainRequest{domain})),
            std::move(callback));
}

void NetworkService::removeDeviceAllowedDomain(const std::string& deviceId, const std::string& domain,
                                               Callback<void> callback) {
    // This mirrors `unblockDeviceDomain`, with the domain as the segment after "/policy/allow/".
    sendFor(Call("DELETE", devicePath(deviceId).literal("/policy/allow/").segment(domain)), std::move(callback));
}

}  // namespace norvanta::client
