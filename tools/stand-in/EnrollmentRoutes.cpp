// Enrolment of a child's device (started by the device without an account, completed by a
// parent), manual enrolment of consoles and TVs, and the devices' check-ins.

#include "Checks.h"
#include "CodeLookups.h"
#include "Routes.h"
#include "SetupTexts.h"
#include "records/DateFormats.h"

namespace norvanta::standin::routes {

namespace r = records;

namespace {

// Empty is refused before the length check so that a blank name gets its own message; callers pass
// the name already trimmed.
std::optional<std::string> deviceNameProblem(const std::string& name) {
    if (name.empty()) return "Device name is required";
    return lengthProblem("Device name", name, limits::name);
}

// A parent adds a device to the family: within the family's bound, to a child of the family.
std::optional<ServiceReply> deviceRefused(Call& call, const std::optional<std::string>& childId) {
    // A child id given but not found in the caller's family is refused, so a device can't be tied
    // to another family's child; a missing child id means a device with no child.
    if (childId && call.store.findChild(call.familyId(), *childId) == nullptr) {
        return errorReply(404, "Child not found");
    }
    // The limit counts devices already in the family, so with a limit of N the Nth device is
    // accepted and the next one is refused.
    if (call.store.family(call.familyId()).devices.size() >= call.options().limits.devicesPerFamily) {
        return errorReply(429, "This family has reached its limit of devices");
    }
    return std::nullopt;
}

}  // namespace

// Needs no account: the device states its own id, name and type, and gets back a short code for a
// parent to type in, plus the id it polls with.
ServiceReply initEnrollment(Call& call) {
    auto body = readBody<r::InitEnrollmentRequest>(call.request);
    if (!body) return body.error();
    // The name is judged empty after trimming, but its length below is measured untrimmed.
    if (body->deviceId.empty() || trimmed(body->deviceName).empty() || body->deviceType.empty()) {
        return errorReply(400, "device_id, device_name and device_type must not be empty");
    }
    // Only the first problem, in this order, is reported.
    for (auto problem : {lengthProblem("device_id", body->deviceId, limits::identifier),
                         lengthProblem("Device name", body->deviceName, limits::name),
                         lengthProblem("device_type", body->deviceType, limits::deviceType)}) {
        if (problem) return errorReply(400, *problem);
    }
    Store& store = call.store;
    // Stale enrolments are dropped first, before either the per-address count or the overall room
    // is consulted.
    store.forgetStaleEnrollments(call.now);
    // Anyone can start an enrolment, so each address may keep only a few codes waiting, and all
    // addresses together only so many.
    const std::string& source = call.request.remoteAddress;
    // An address with no entry has nothing waiting and passes; with a limit of 3, a fourth waiting
    // code is refused. No retry time is given here, unlike the overall check below.
    if (auto pending = store.pendingEnrollmentsBySource.find(source);
        pending != store.pendingEnrollmentsBySource.end() &&
        pending->second >= call.options().limits.pendingEnrollmentsPerSource) {
        return errorReply(429, "Too many enrollments are waiting; try again later");
    }
    if (auto wait = store.noRoomForEnrollment(call.now)) {
        ServiceReply reply = errorReply(429, "Too many enrollments are waiting; try again later");
        reply.retryAfter = *wait;
        return reply;
    }
    // Fields in order: code, name, type, expiry, not yet completed, and the address that asked.
    Enrollment enrollment{store.uniqueEnrollmentCode(),
                          body->deviceName,
                          body->deviceType,
                          call.now + call.options().enrollmentLifetime,
                          false,
                          source};
    // The enrolment is keyed by a fresh random id rather than the device_id from the body, which
    // is only checked for presence and length.
    std::string deviceId = randomUuid();
    // Built from the enrolment before it is moved into the store on the next line.
    r::InitEnrollmentResponse response{enrollment.code, deviceId, r::formatRfc3339Utc(enrollment.expiresAt)};
    store.recordEnrollment(deviceId, std::move(enrollment));
    return recordReply(200, response);
}

// Not bounded as code look-ups are: the device id is a random UUID that only the device was given,
// so nobody guesses one, and a device waiting to hear that it was enrolled must hear it however
// many guess codes meanwhile.
ServiceReply enrollmentStatus(Call& call) {
    const std::string& deviceId = call.params[0];
    Store& store = call.store;
    auto found = store.enrollments.find(deviceId);
    if (found == store.enrollments.end()) {
        return errorReply(404, "Enrollment not found");
    }
    // Completed wins over expired: a code completed before its expiry keeps reporting completed
    // after it.
    r::EnrollmentStatusResponse response{"pending", deviceId, {}, {}, {}};
    if (found->second.completed) {
        response.status = "completed";
        // If the device record is gone, dohEndpoint stays empty while the base URLs are still
        // filled in.
        if (auto device = store.devices.find(deviceId); device != store.devices.end()) {
            response.dohEndpoint = device->second.device.dohEndpoint;
        }
        response.dohBaseUrl = store.dohBaseUrl();
        response.apiBaseUrl = call.options().origin;
    } else if (call.now >= found->second.expiresAt) {
        response.status = "expired";
    }
    return recordReply(200, response);
}

ServiceReply completeEnrollment(Call& call) {
    auto body = readBody<r::CompleteEnrollmentRequest>(call.request);
    if (!body) return body.error();
    Store& store = call.store;
    // The look-up is counted before the code is even checked, so unknown codes cost the caller
    // too.
    if (auto wait = countCodeLookup(call, body->enrollmentCode)) return mustWait(wait);
    auto code = store.enrollmentByCode.find(body->enrollmentCode);
    if (code == store.enrollmentByCode.end()) {
        return errorReply(400, "Invalid enrollment code");
    }
    // Relies on every code in enrollmentByCode having its enrolment under the same device id.
    Enrollment& enrollment = store.enrollments.at(code->second);
    if (enrollment.completed) {
        return errorReply(409, "This enrollment has already been completed");
    }
    if (call.now >= enrollment.expiresAt) {
        return errorReply(410, "This enrollment code has expired");
    }
    // Reached only once the code exists, is unused and has not expired.
    codeLookupFound(call);
    std::string deviceName = trimmed(body->deviceName);
    if (auto problem = deviceNameProblem(deviceName)) return errorReply(400, *problem);
    if (auto refused = deviceRefused(call, body->childId)) return *refused;
    // A copy rather than a reference into enrollmentByCode, so it stays valid whatever
    // enrollmentCompleted does to that map.
    const std::string deviceId = code->second;
    // The device keeps the id its status poll uses, so enrollmentStatus finds it; its own
    // DNS-over-HTTPS endpoint is the base URL plus 8 random hex characters.
    r::Device device{deviceId,     call.parent->id,       body->childId,
                     deviceName,   enrollment.deviceType, store.dohBaseUrl() + "/" + randomHex(8),
                     true,         call.nowText,          call.nowText,
                     std::nullopt, std::nullopt,          std::nullopt};
    DeviceEntry& stored = store.addDevice(std::move(device), call.familyId(), call.nowText);
    store.enrollmentCompleted(deviceId, enrollment);
    return recordReply(
        200, r::CompleteEnrollmentResponse{"Device enrolled successfully", store.deviceRecord(stored, call.now),
                                           stored.device.dohEndpoint});
}

ServiceReply manualEnrollment(Call& call) {
    auto body = readBody<r::ManualEnrollmentRequest>(call.request);
    if (!body) return body.error();
    std::string deviceName = trimmed(body->deviceName);
    if (auto problem = deviceNameProblem(deviceName)) return errorReply(400, *problem);
    // The parsed type chooses the setup text; the raw string from the body is what the device
    // record stores.
    auto type = r::manualDeviceTypeFromRawValue(body->deviceType);
    if (!type) {
        return errorReply(400, "Unknown device type");
    }
    // The address is optional and is checked only when given.
    if (body->deviceIP && !isIPAddress(*body->deviceIP)) {
        return errorReply(400, "Invalid IP address");
    }
    if (auto refused = deviceRefused(call, body->childId)) return *refused;
    Store& store = call.store;
    r::Device device{randomUuid(), call.parent->id,  body->childId,
                     deviceName,   body->deviceType, store.dohBaseUrl() + "/" + randomHex(8),
                     true,         call.nowText,     call.nowText,
                     std::nullopt, std::nullopt,     std::nullopt};
    DeviceEntry& stored = store.addDevice(std::move(device), call.familyId(), call.nowText);

    // The same server address appears in the response and in the setup instructions.
    const std::string& dns = call.options().dnsServerIP;
    SetupText text = setupText(*type, dns);
    r::SetupInstructions instructions{std::move(text.platformName), dns, std::move(text.steps)};
    r::ManualEnrollmentResponse response{
        "Device added", store.deviceRecord(stored, call.now), dns, std::move(instructions),
        "Filtering starts once the device uses this DNS server. It may take a few minutes."};
    return recordReply(201, response);
}

ServiceReply checkin(Call& call) {
    auto body = readBody<r::CheckinRequest>(call.request);
    if (!body) return body.error();
    Store& store = call.store;
    // An empty id is refused with the same 404 as an unknown one.
    auto found = store.devices.find(body->deviceId);
    if (body->deviceId.empty() || found == store.devices.end()) {
        return errorReply(404, "Device not found");
    }
    DeviceEntry& entry = found->second;
    // catchUp runs on the entry as it was, before the new check-in time and activity window
    // replace it.
    store.catchUp(entry, call.now);
    entry.lastCheckin = call.now;
    entry.activity.checkedIn(call.now, call.options().activityWindow);
    return recordReply(200, r::CheckinResponse{"ok", entry.device.dohEndpoint, store.dohBaseUrl(), call.nowText});
}

}  // namespace norvanta::standin::routes
