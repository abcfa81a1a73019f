#include "Store.h"

#include <algorithm>

#include "Checks.h"
#include "records/DateFormats.h"

namespace norvanta::standin {

namespace r = records;

namespace {

// Made-up traffic older than this is dropped (and earlier once a device holds its limit).
constexpr auto logRetention = std::chrono::hours(25);
// Codes are made by randomCode at this length. uniqueCode draws again while the map already holds
// the code, so the loop always ends on a code that is not taken.
constexpr std::size_t codeLength = 6;

template <class Map>
std::string uniqueCode(const Map& taken) {
    std::string code;
    do {
        code = randomCode(codeLength);
    } while (taken.contains(code));
    return code;
}

}  // namespace

// -- sessions ------------------------------------------------------------------------------------

std::string Store::issueToken(ParentAccount& parent, WallTime now) {
    // Sweeps sessions whose refreshUntil has passed, oldest first, before a new one is added; it
    // stops at the first session still alive because the set is ordered by time.
    while (!sessionExpiry_.empty() && sessionExpiry_.begin()->at <= now) {
        std::string hash = sessionExpiry_.begin()->key;
        sessionExpiry_.erase(sessionExpiry_.begin());
        endSession(hash);
    }
    // At the limit, the parent's oldest session (front of the list) is ended first. For example,
    // with a limit of 5 and 5 sessions, exactly one is ended.
    while (parent.sessions.size() >= options.limits.sessionsPerParent && !parent.sessions.empty()) {
        endSession(parent.sessions.front());
    }
    std::string token = randomHex(32);
    // Only the hash is stored and indexed; the plain token is returned once, to the caller.
    std::string hash = sha256Hex(token);
    Session session{parent.id, now + options.tokenLifetime, now + options.refreshWindow};
    sessionExpiry_.insert({session.refreshUntil, hash});
    sessions[hash] = std::move(session);
    parent.sessions.push_back(hash);
    return token;
}

void Store::endSession(const std::string& tokenHash) {
    auto found = sessions.find(tokenHash);
    if (found == sessions.end()) return;
    // Erases with the same time and hash the session was inserted with; any other key would leave
    // a stale entry in the sweep set.
    sessionExpiry_.erase({found->second.refreshUntil, tokenHash});
    if (auto parent = parents.find(found->second.parentId); parent != parents.end()) {
        std::erase(parent->second.sessions, tokenHash);
    }
    sessions.erase(found);
}

void Store::endSessionsOf(ParentAccount& parent) {
    while (!parent.sessions.empty()) endSession(parent.sessions.front());
}

// -- accounts and families -----------------------------------------------------------------------

ParentAccount& Store::createParent(std::string email, PasswordHash password, std::string phone, std::string name,
                                   std::optional<std::string> region) {
    ParentAccount account;
    account.id = randomUuid();
    account.email = std::move(email);
    account.phone = std::move(phone);
    account.name = std::move(name);
    account.region = std::move(region);
    account.password = std::move(password);
    // The email is lowercased for the lookup map, so addresses differing only in ASCII case map to
    // one account; a second create with the same email replaces the mapping.
    parentByEmail[lowerAscii(account.email)] = account.id;
    std::string id = account.id;
    return parents[id] = std::move(account);
}

Member& Store::addMember(ParentAccount& parent, const std::string& familyId, std::string_view role,
                         std::optional<std::string> invitedBy, const std::string& nowText) {
    // The new member is recorded under the parent's current name and email, with its creation and
    // update times both set to nowText.
    r::FamilyMember record{randomUuid(),         familyId, parent.id, std::string(role), parent.name, true, true, true,
                           std::move(invitedBy), nowText,  nowText,   parent.email};
    parent.memberId = record.id;
    parent.familyId = familyId;
    std::uint64_t order = nextOrder();
    // The family's member map is keyed by order, which keeps members listed in the order they
    // joined.
    family(familyId).members[order] = record.id;
    std::string id = record.id;
    return members[id] = Member{std::move(record), order};
}

bool Store::mayRegister(const std::string& source) const {
    auto count = registrationsBySource.find(source);
    // A source with no entry has registered nothing yet; otherwise it may register while below
    // registrationsPerSource.
    return count == registrationsBySource.end() || count->second < options.limits.registrationsPerSource;
}

void Store::registered(ParentAccount& parent, const std::string& source) {
    parent.registeredFrom = source;
    ++registrationsBySource[source];
}

void Store::removeParent(const std::string& parentId) {
    auto found = parents.find(parentId);
    if (found == parents.end()) return;
    ParentAccount& parent = found->second;
    endSessionsOf(parent);
    // The source's count is lowered only when the account recorded one, and the entry is dropped
    // at zero so the map does not keep dead sources.
    if (auto count = registrationsBySource.find(parent.registeredFrom);
        !parent.registeredFrom.empty() && count != registrationsBySource.end() && --count->second == 0) {
        registrationsBySource.erase(count);
    }
    // The membership goes from both the family's ordered map and the member records; the family
    // itself stays.
    if (auto member = members.find(parent.memberId); member != members.end()) {
        if (auto owner = families.find(parent.familyId); owner != families.end()) {
            owner->second.members.erase(member->second.order);
        }
        members.erase(member);
    }
    parentByEmail.erase(lowerAscii(parent.email));
    parents.erase(found);
}

void Store::removeFamily(const std::string& familyId) {
    auto found = families.find(familyId);
    if (found == families.end()) return;
    FamilyEntry& entry = found->second;
    // Device ids are copied first because removeDevice erases from entry.devices, which would
    // break iteration over that map.
    std::vector<std::string> deviceIds;
    for (const auto& [order, id] : entry.devices) deviceIds.push_back(id);
    for (const auto& id : deviceIds) removeDevice(id);
    // Children are erased directly: their devices are already gone, so nothing is left to unlink.
    for (const auto& [order, id] : entry.children) children.erase(id);
    for (const auto& code : entry.invitations) invitations.erase(code);
    families.erase(found);
}

// -- invitations and enrolment codes -------------------------------------------------------------

std::string Store::uniqueInvitationCode() const { return uniqueCode(invitations); }

std::string Store::uniqueEnrollmentCode() const { return uniqueCode(enrollmentByCode); }

// Two stages: at expiresAt the per-source slot is freed but the enrolment stays, so its device can
// still be told it expired; an hour later it is forgotten.
void Store::forgetStaleEnrollments(WallTime now) {
    // A code that ran out no longer waits: its place in its address's bound is free at once.
    while (!enrollmentRunOut_.empty() && enrollmentRunOut_.begin()->at <= now) {
        auto found = enrollments.find(enrollmentRunOut_.begin()->key);
        enrollmentRunOut_.erase(enrollmentRunOut_.begin());
        // Completed enrolments are skipped; their counts were settled when they completed.
        if (found != enrollments.end() && !found->second.completed) enrollmentSettled(found->second);
    }
    while (!enrollmentExpiry_.empty() && enrollmentExpiry_.begin()->at < now) {
        std::string deviceId = enrollmentExpiry_.begin()->key;
        enrollmentExpiry_.erase(enrollmentExpiry_.begin());
        forgetEnrollment(deviceId);
    }
}

std::optional<std::chrono::seconds> Store::noRoomForEnrollment(WallTime now) {
    forgetStaleEnrollments(now);
    // `enrollmentExpiry_` holds every unfinished enrolment, the one that runs out first in front.
    if (enrollmentExpiry_.size() < options.limits.unfinishedEnrollments) return std::nullopt;
    const Expiry oldest = *enrollmentExpiry_.begin();
    // Entries are stored at expiresAt plus one hour, so this recovers expiresAt. For example, 90.2
    // s left gives 91 s, and 0.3 s rounds up to 1 s; the floor of 1 s keeps the answer from being
    // zero.
    const WallTime runsOut = oldest.at - std::chrono::hours(1);
    if (runsOut > now) {
        return std::max(std::chrono::ceil<std::chrono::seconds>(runsOut - now), std::chrono::seconds(1));
    }
    // It ran out: its device hears "not found" rather than "expired" a little earlier.
    enrollmentExpiry_.erase(enrollmentExpiry_.begin());
    forgetEnrollment(oldest.key);
    return std::nullopt;
}

void Store::forgetEnrollment(const std::string& deviceId) {
    auto found = enrollments.find(deviceId);
    // A completed enrolment stays with its device, so it is never forgotten here.
    if (found == enrollments.end() || found->second.completed) return;
    enrollmentSettled(found->second);
    enrollmentByCode.erase(found->second.code);
    enrollments.erase(found);
}

void Store::forgetStaleInvitations(FamilyEntry& family, WallTime now) {
    std::erase_if(family.invitations, [&](const std::string& code) {
        auto found = invitations.find(code);
        if (found == invitations.end()) return true;
        // An invitation is kept until 24 hours past its expiry. Codes whose invitation is already
        // gone are dropped from the family's list.
        if (found->second.expiresAt + std::chrono::hours(24) >= now) return false;
        invitations.erase(found);
        return true;
    });
}

void Store::enrollmentSettled(Enrollment& enrollment) {
    // The source is cleared after counting, which makes a second call for the same enrolment do
    // nothing; an empty source was never counted.
    if (enrollment.source.empty()) return;
    auto count = pendingEnrollmentsBySource.find(enrollment.source);
    if (count != pendingEnrollmentsBySource.end() && --count->second == 0) {
        pendingEnrollmentsBySource.erase(count);
    }
    enrollment.source.clear();
}

void Store::enrollmentCompleted(const std::string& deviceId, Enrollment& enrollment) {
    enrollment.completed = true;
    enrollmentSettled(enrollment);
    // A completed enrolment lives as long as its device, outside the bound of unfinished ones.
    enrollmentRunOut_.erase({enrollment.expiresAt, deviceId});
    enrollmentExpiry_.erase({enrollment.expiresAt + std::chrono::hours(1), deviceId});
}

void Store::recordEnrollment(const std::string& deviceId, Enrollment enrollment) {
    enrollmentRunOut_.insert({enrollment.expiresAt, deviceId});
    // The one-hour offset here is what noRoomForEnrollment and enrollmentCompleted subtract or
    // repeat.
    enrollmentExpiry_.insert({enrollment.expiresAt + std::chrono::hours(1), deviceId});
    ++pendingEnrollmentsBySource[enrollment.source];
    enrollmentByCode[enrollment.code] = deviceId;
    enrollments[deviceId] = std::move(enrollment);
}

// -- children and devices ------------------------------------------------------------------------

Child* Store::findChild(const std::string& familyId, const std::string& childId) {
    auto found = children.find(childId);
    if (found == children.end() || found->second.profile.familyId != familyId) return nullptr;
    return &found->second;
}

DeviceEntry* Store::findDevice(const std::string& familyId, const std::string& deviceId) {
    auto found = devices.find(deviceId);
    if (found == devices.end() || found->second.familyId != familyId) return nullptr;
    return &found->second;
}

DeviceEntry& Store::addDevice(r::Device device, const std::string& familyId, const std::string& nowText) {
    // Each new device gets its own policy, not blocked and with empty rule lists, stamped with
    // nowText.
    r::DevicePolicy policy{randomUuid(), device.id, device.parentId, false,  std::string(blacklist),
                           {},           {},        nowText,         nowText};
    std::string id = device.id;
    DeviceEntry entry{std::move(device),  familyId, std::move(policy), std::nullopt,
                      DeviceActivity(id), {},       nextOrder()};
    // insert_or_assign replaces any device already stored under this id, and the new entry takes a
    // fresh order.
    DeviceEntry& stored = devices.insert_or_assign(id, std::move(entry)).first->second;
    family(familyId).devices[stored.order] = id;
    if (stored.device.childId) {
        // A device is linked to the child only when that child exists in the same family.
        if (Child* child = findChild(familyId, *stored.device.childId)) child->devices[stored.order] = id;
    }
    return stored;
}

void Store::removeDevice(const std::string& deviceId) {
    auto found = devices.find(deviceId);
    if (found != devices.end()) {
        DeviceEntry& entry = found->second;
        linkDevice(entry, nullptr);
        if (auto owner = families.find(entry.familyId); owner != families.end()) {
            owner->second.devices.erase(entry.order);
        }
        devices.erase(found);
    }
    if (auto enrollment = enrollments.find(deviceId); enrollment != enrollments.end()) {
        enrollmentSettled(enrollment->second);
        enrollmentByCode.erase(enrollment->second.code);
        enrollments.erase(enrollment);
    }
}

void Store::linkDevice(DeviceEntry& entry, Child* child) {
    if (entry.device.childId) {
        // The device leaves its previous child's map only when that child is found in this family.
        if (Child* previous = findChild(entry.familyId, *entry.device.childId)) previous->devices.erase(entry.order);
    }
    if (child == nullptr) {
        entry.device.childId.reset();
        return;
    }
    entry.device.childId = child->profile.id;
    child->devices[entry.order] = entry.device.id;
}

void Store::removeChild(Child& child, const std::string& nowText) {
    std::vector<std::string> linked;
    // Ids are copied first. The linked devices lose their child and get a new updatedAt, but the
    // devices themselves stay in the family.
    for (const auto& [order, id] : child.devices) linked.push_back(id);
    for (const auto& id : linked) {
        if (auto device = devices.find(id); device != devices.end()) {
            device->second.device.childId.reset();
            device->second.device.updatedAt = nowText;
        }
    }
    family(child.profile.familyId).children.erase(child.order);
    children.erase(child.profile.id);
}

r::Device Store::deviceRecord(const DeviceEntry& entry, WallTime now) const {
    r::Device device = entry.device;
    // A device counts as online if it checked in within onlineWindow. For example, with a 5-minute
    // window, a check-in 3 minutes ago is online and one 6 minutes ago is not.
    device.isOnline = entry.lastCheckin.has_value() && now - *entry.lastCheckin <= options.onlineWindow;
    if (entry.lastCheckin) {
        device.lastSeenAt = r::formatRfc3339Utc(*entry.lastCheckin);
    }
    return device;
}

r::ChildProfileWithDevices Store::childRecord(const Child& child, WallTime now) const {
    const r::ChildProfile& p = child.profile;
    r::ChildProfileWithDevices record{p.id,       p.familyId,  p.name,      p.photoURL, p.birthYear, p.displayOrder,
                                      p.isActive, p.createdAt, p.updatedAt, {},         child.policy};
    for (const auto& [order, id] : child.devices) {
        // Ids whose device is missing are skipped, so the record lists only devices that exist.
        if (auto device = devices.find(id); device != devices.end()) {
            record.devices.push_back(deviceRecord(device->second, now));
        }
    }
    return record;
}

void Store::catchUp(DeviceEntry& entry, WallTime now) {
    // The FilterPolicy values point into the device's and the child's policies; they are used only
    // inside this call.
    const FilterPolicy own{entry.policy.isBlocked, &entry.policy.blockedDomains, &entry.policy.allowedDomains};
    std::optional<FilterPolicy> childs;
    if (entry.device.childId) {
        if (auto child = children.find(*entry.device.childId); child != children.end()) {
            const r::ChildPolicy& policy = child->second.policy;
            childs = FilterPolicy{policy.isBlocked, &policy.blockedDomains, &policy.allowedDomains};
        }
    }
    // The activity produces the queries made since its last catch-up, spaced by queryInterval.
    // Each becomes a log with the next id and is blocked or not by the device's rules together
    // with its child's.
    entry.activity.advance(now, options.queryInterval, [&](const Query& query) {
        r::DNSLog log{nextLogId_++,
                      entry.device.id,
                      entry.device.parentId,
                      std::string(query.domain),
                      std::string(query.queryType),
                      isBlocked(query.domain, own, childs ? &*childs : nullptr),
                      r::formatRfc3339Utc(query.at)};
        entry.logs.push_back({query.at, log.id, r::write(log)});
    });
    // Logs are dropped from the oldest end while there are too many or the oldest is older than 25
    // hours. For example, with a limit of 1000, 1003 logs lose their 3 oldest.
    while (!entry.logs.empty() &&
           (entry.logs.size() > options.limits.logsPerDevice || entry.logs.front().at < now - logRetention)) {
        entry.logs.pop_front();
    }
}

void Store::catchUpChild(const Child& child, WallTime now) {
    for (const auto& [order, id] : child.devices) {
        if (auto device = devices.find(id); device != devices.end()) catchUp(device->second, now);
    }
}

void Store::ruleChanged(DeviceEntry& entry, std::string_view domain, WallTime now) {
    // An empty domain means a rule change that may affect every domain, so every domain is looked
    // up again.
    if (domain.empty()) {
        entry.activity.lookUpAllAgain(now);
    } else {
        entry.activity.lookUpAgain(domain, now);
    }
}

void Store::ruleChanged(const Child& child, std::string_view domain, WallTime now) {
    for (const auto& [order, id] : child.devices) {
        if (auto device = devices.find(id); device != devices.end()) ruleChanged(device->second, domain, now);
    }
}

// -- kept across restarts ------------------------------------------------------------------------

void Store::restored(Counters counters) {
    // The sweep sets are not stored in the file; they are rebuilt from the records just loaded.
    sessionExpiry_.clear();
    for (const auto& [hash, session] : sessions) sessionExpiry_.insert({session.refreshUntil, hash});
    enrollmentExpiry_.clear();
    enrollmentRunOut_.clear();
    for (const auto& [deviceId, enrollment] : enrollments) {
        if (enrollment.completed) continue;
        enrollmentExpiry_.insert({enrollment.expiresAt + std::chrono::hours(1), deviceId});
        // Only enrolments still holding a source are put in the run-out set, since a cleared
        // source means the slot was already freed.
        if (!enrollment.source.empty()) enrollmentRunOut_.insert({enrollment.expiresAt, deviceId});
    }
    std::uint64_t lastOrder = 0;
    for (const auto& [id, member] : members) lastOrder = std::max(lastOrder, member.order);
    for (const auto& [id, child] : children) lastOrder = std::max(lastOrder, child.order);
    std::int64_t lastLogId = 0;
    for (const auto& [id, device] : devices) {
        lastOrder = std::max(lastOrder, device.order);
        if (!device.logs.empty()) lastLogId = std::max(lastLogId, device.logs.back().id);
    }
    // Counters move past the largest order and log id found, so new ones never reuse a stored
    // number. For example, a stored next order of 10 with a device at order 14 gives 15.
    nextOrder_ = std::max(counters.nextOrder, lastOrder + 1);
    nextLogId_ = std::max(counters.nextLogId, lastLogId + 1);
}

}  // namespace norvanta::standin
