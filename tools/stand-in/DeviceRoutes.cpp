// A family's devices and their own filtering policies.

#include "Checks.h"
#include "PolicyEdits.h"
#include "Routes.h"

namespace norvanta::standin::routes {

namespace r = records;

namespace {

// params[0] is the device id from the path, looked up with the caller's family id.
DeviceEntry* findDevice(Call& call) { return call.store.findDevice(call.familyId(), call.params[0]); }

auto ruleChangedFor(Call& call, DeviceEntry& entry) {
    // Captures by reference; used only within the same call.
    return [&call, &entry](std::string_view domain) { call.store.ruleChanged(entry, domain, call.now); };
}

ServiceReply deviceDomain(Call& call, bool blockedList, bool add) {
    DeviceEntry* entry = findDevice(call);
    if (entry == nullptr) return errorReply(404, "Device not found");
    // Traffic so far is settled under the old rules before the list changes.
    call.store.catchUp(*entry, call.now);
    return changePolicyDomain(call, entry->policy, blockedList, add, ruleChangedFor(call, *entry));
}

}  // namespace

ServiceReply deleteDevice(Call& call) {
    // Checked first so that a device outside the caller's family gets 404 before removal by the
    // path's id.
    if (findDevice(call) == nullptr) return errorReply(404, "Device not found");
    call.store.removeDevice(call.params[0]);
    return messageReply("Device deleted");
}

ServiceReply updateDevice(Call& call) {
    DeviceEntry* entry = findDevice(call);
    if (entry == nullptr) return errorReply(404, "Device not found");
    auto body = readBody<r::UpdateDeviceRequest>(call.request);
    if (!body) return body.error();
    // Only deviceName must be non-blank; a blank friendlyName passes and is stored as an empty
    // string.
    if (body->deviceName && trimmed(*body->deviceName).empty()) {
        return errorReply(400, "Device name must not be empty");
    }
    for (const auto* text : {&body->deviceName, &body->friendlyName}) {
        if (*text) {
            // Both fields are measured after trimming and reported under the same "Device name"
            // label.
            if (auto problem = lengthProblem("Device name", trimmed(**text), limits::name)) {
                return errorReply(400, *problem);
            }
        }
    }
    // Stored trimmed, the same text that was measured.
    if (body->friendlyName) entry->device.friendlyName = trimmed(*body->friendlyName);
    if (body->deviceName) entry->device.deviceName = trimmed(*body->deviceName);
    entry->device.updatedAt = call.nowText;
    return recordReply(200, call.store.deviceRecord(*entry, call.now));
}

ServiceReply getDevicePolicy(Call& call) {
    DeviceEntry* entry = findDevice(call);
    if (entry == nullptr) return errorReply(404, "Device not found");
    return recordReply(200, entry->policy);
}

ServiceReply updateDevicePolicy(Call& call) {
    DeviceEntry* entry = findDevice(call);
    if (entry == nullptr) return errorReply(404, "Device not found");
    // Settled before the mode changes, so earlier traffic keeps the old verdicts.
    call.store.catchUp(*entry, call.now);
    return changePolicyMode<r::UpdatePolicyRequest>(call, entry->policy, ruleChangedFor(call, *entry));
}

// First flag: the blocked list (true) or the allowed list; second: add (true) or remove.
ServiceReply blockDeviceDomain(Call& call) { return deviceDomain(call, true, true); }
ServiceReply unblockDeviceDomain(Call& call) { return deviceDomain(call, true, false); }
ServiceReply allowDeviceDomain(Call& call) { return deviceDomain(call, false, true); }
ServiceReply removeDeviceAllowedDomain(Call& call) { return deviceDomain(call, false, false); }

}  // namespace norvanta::standin::routes
