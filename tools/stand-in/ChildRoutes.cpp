// Children, their devices and their filtering policies.

#include "Checks.h"
#include "PolicyEdits.h"
#include "Routes.h"

namespace norvanta::standin::routes {

namespace r = records;

namespace {

// params[0] is the child id from the path, looked up with the caller's family id, so a child of
// another family gives nullptr and then 404.
Child* findChild(Call& call) { return call.store.findChild(call.familyId(), call.params[0]); }

std::optional<std::string> photoProblem(const std::optional<std::string>& url) {
    // An absent URL is no problem; a present one, even empty, only has to fit limits::url.
    return url ? lengthProblem("Photo URL", *url, limits::url) : std::nullopt;
}

// Links a device to `child`, or unlinks it (nullptr); its traffic until now keeps the verdicts of
// the policies it had.
ServiceReply moveDevice(Call& call, DeviceEntry& entry, Child* child, std::string_view message) {
    // Order matters: settling the device's traffic up to now while it keeps its old link lets that
    // traffic keep the old verdicts; linking first would judge it under the new child's policy.
    call.store.catchUp(entry, call.now);
    call.store.linkDevice(entry, child);
    entry.device.updatedAt = call.nowText;
    return messageReply(message);
}

auto ruleChangedFor(Call& call, const Child& child) {
    // Captures by reference, so the callback is only good while `call` and `child` live; the
    // callers pass it straight to the policy edit.
    return [&call, &child](std::string_view domain) { call.store.ruleChanged(child, domain, call.now); };
}

ServiceReply childDomain(Call& call, bool blockedList, bool add) {
    Child* child = findChild(call);
    if (child == nullptr) return errorReply(404, "Child not found");
    // Settled before the edit, in the same order moveDevice keeps, so traffic so far is judged
    // under the rules it had.
    call.store.catchUpChild(*child, call.now);
    return changePolicyDomain(call, child->policy, blockedList, add, ruleChangedFor(call, *child));
}

}  // namespace

ServiceReply getChildren(Call& call) {
    Store& store = call.store;
    const FamilyEntry& family = store.family(call.familyId());
    std::vector<const Child*> list;
    for (const auto& [order, id] : family.children) list.push_back(&store.children.at(id));
    // Stable, so children with equal displayOrder keep the order family.children is iterated in.
    // For example, after a deletion two children can both hold displayOrder 2.
    std::stable_sort(list.begin(), list.end(),
                     [](const Child* a, const Child* b) { return a->profile.displayOrder < b->profile.displayOrder; });
    r::ChildrenResponse response;
    for (const Child* child : list) {
        response.children.push_back(store.childRecord(*child, call.now));
    }
    for (const auto& [order, id] : family.devices) {
        const DeviceEntry& entry = store.devices.at(id);
        // Only devices linked to no child are listed here.
        if (!entry.device.childId) response.unassignedDevices.push_back(store.deviceRecord(entry, call.now));
    }
    return recordReply(200, response);
}

ServiceReply createChild(Call& call) {
    auto body = readBody<r::CreateChildRequest>(call.request);
    if (!body) return body.error();
    std::string name = trimmed(body->name);
    if (name.empty()) return errorReply(400, "Name is required");
    if (auto problem = lengthProblem("Name", name, limits::name)) return errorReply(400, *problem);
    if (auto problem = photoProblem(body->photoURL)) return errorReply(400, *problem);
    if (auto problem = birthYearProblem(body->birthYear, call.now)) return errorReply(400, *problem);
    Store& store = call.store;
    const std::string& familyId = call.familyId();
    FamilyEntry& family = store.family(familyId);
    // Counted before adding, so with a limit of 10 the eleventh child is refused with 429.
    if (family.children.size() >= call.options().limits.childrenPerFamily) {
        return errorReply(429, "This family has reached its limit of children");
    }
    Child child;
    // displayOrder starts at the count of existing children, so a family's third child gets 2. The
    // child starts active, and created and updated times are both now.
    child.profile = r::ChildProfile{randomUuid(),   familyId,        name,
                                    body->photoURL, body->birthYear, static_cast<std::int64_t>(family.children.size()),
                                    true,           call.nowText,    call.nowText};
    // The new policy starts with the `blacklist` value and empty lists.
    child.policy = r::ChildPolicy{randomUuid(), child.profile.id, familyId,    false, std::string(blacklist), {},
                                  {},           call.nowText,     call.nowText};
    child.order = store.nextOrder();
    // nextOrder gives the key under which the family lists this child.
    family.children[child.order] = child.profile.id;
    // Copied because `child` is moved from on the next line.
    std::string id = child.profile.id;
    const Child& stored = store.children[id] = std::move(child);
    return recordReply(201, store.childRecord(stored, call.now));
}

ServiceReply getChild(Call& call) {
    Child* child = findChild(call);
    if (child == nullptr) return errorReply(404, "Child not found");
    return recordReply(200, call.store.childRecord(*child, call.now));
}

ServiceReply updateChild(Call& call) {
    Child* child = findChild(call);
    if (child == nullptr) return errorReply(404, "Child not found");
    auto body = readBody<r::UpdateChildRequest>(call.request);
    if (!body) return body.error();
    // Every check runs before any field is written, so a refused request changes nothing.
    std::optional<std::string> name;
    if (body->name) {
        name = trimmed(*body->name);
        if (name->empty()) return errorReply(400, "Name must not be empty");
        if (auto problem = lengthProblem("Name", *name, limits::name)) return errorReply(400, *problem);
    }
    if (auto problem = photoProblem(body->photoURL)) return errorReply(400, *problem);
    if (auto problem = birthYearProblem(body->birthYear, call.now)) return errorReply(400, *problem);
    r::ChildProfile& profile = child->profile;
    // Switching a child off (or on again) switches its filtering with it, so it takes what
    // changing its devices and its policy takes.
    if (body->isActive && *body->isActive != profile.isActive && !holds(call, Permission::manageDevicesAndPolicies)) {
        return errorReply(403, "You do not have permission to do this");
    }
    // Only fields present in the body are written.
    if (name) profile.name = *name;
    if (body->photoURL) profile.photoURL = body->photoURL;
    if (body->birthYear) profile.birthYear = body->birthYear;
    if (body->displayOrder) profile.displayOrder = *body->displayOrder;
    if (body->isActive) profile.isActive = *body->isActive;
    profile.updatedAt = call.nowText;
    // Replies with the bare profile, not the childRecord that getChild sends.
    return recordReply(200, profile);
}

ServiceReply deleteChild(Call& call) {
    Child* child = findChild(call);
    if (child == nullptr) return errorReply(404, "Child not found");
    // Traffic up to now is settled under the child's policy before the child is removed.
    call.store.catchUpChild(*child, call.now);
    call.store.removeChild(*child, call.nowText);
    return messageReply("Child deleted");
}

ServiceReply linkDevice(Call& call) {
    Child* child = findChild(call);
    if (child == nullptr) return errorReply(404, "Child not found");
    auto body = readBody<r::LinkDeviceRequest>(call.request);
    if (!body) return body.error();
    // The device must belong to the caller's family. It may already be linked to another child or
    // to none, and moveDevice relinks it either way.
    DeviceEntry* entry = call.store.findDevice(call.familyId(), body->deviceId);
    if (entry == nullptr) return errorReply(404, "Device not found");
    return moveDevice(call, *entry, child, "Device linked");
}

ServiceReply unlinkDevice(Call& call) {
    Child* child = findChild(call);
    if (child == nullptr) return errorReply(404, "Child not found");
    DeviceEntry* entry = call.store.findDevice(call.familyId(), call.params[1]);
    // A family device linked to another child gets the same 404 as a missing one.
    if (entry == nullptr || entry->device.childId != child->profile.id) {
        return errorReply(404, "Device not linked to this child");
    }
    return moveDevice(call, *entry, nullptr, "Device unlinked");
}

ServiceReply updateChildPolicy(Call& call) {
    Child* child = findChild(call);
    if (child == nullptr) return errorReply(404, "Child not found");
    call.store.catchUpChild(*child, call.now);
    return changePolicyMode<r::UpdateChildPolicyRequest>(call, child->policy, ruleChangedFor(call, *child));
}

// First flag: the blocked list (true) or the allowed list; second: add (true) or remove.
ServiceReply blockChildDomain(Call& call) { return childDomain(call, true, true); }
ServiceReply unblockChildDomain(Call& call) { return childDomain(call, true, false); }
ServiceReply allowChildDomain(Call& call) { return childDomain(call, false, true); }
ServiceReply removeChildAllowedDomain(Call& call) { return childDomain(call, false, false); }

}  // namespace norvanta::standin::routes
