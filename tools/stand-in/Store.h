#pragma once

// Everything the stand-in keeps, indexed by key so that no request walks the records of other
// families: each family lists its members, children, devices and invitations; each child its
// devices; each parent its sessions. Expiring sessions and enrolment codes are queued by time, so
// forgetting them visits only what has run out. The store is guarded by one reader/writer lock,
// held by the caller (see Call); nothing in here takes a lock or does slow work.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "DnsActivity.h"
#include "HashGate.h"
#include "Secrets.h"
#include "StandInService.h"
#include "Throttles.h"
#include "platform/Clock.h"
#include "records/Records.h"

namespace norvanta::standin {

using platform::WallTime;

struct ParentAccount {
    std::string id;
    std::string email;
    std::string phone;
    std::string name;
    std::optional<std::string> region;
    PasswordHash password;
    std::string familyId;
    std::string memberId;
    std::deque<std::string> sessions;  // token hashes, oldest first
    std::string registeredFrom;        // the remote address that registered it; empty for one that joined
};

struct Session {
    std::string parentId;
    WallTime expiresAt;
    WallTime refreshUntil;
};

struct Member {
    records::FamilyMember record;
    std::uint64_t order = 0;
};

struct Invitation {
    records::FamilyInvitation record;
    WallTime expiresAt;
};

struct Child {
    records::ChildProfile profile;
    records::ChildPolicy policy;
    std::uint64_t order = 0;
    std::map<std::uint64_t, std::string> devices;  // device order -> device id
};

// A made-up activity entry, kept only as the JSON a log page carries: written once, when the entry
// is made, since pages are read far more often, and not kept a second time as a record.
struct StoredLog {
    WallTime at;
    std::int64_t id = 0;
    std::string json;
};

struct DeviceEntry {
    records::Device device;
    std::string familyId;
    records::DevicePolicy policy;
    std::optional<WallTime> lastCheckin;
    DeviceActivity activity;
    std::deque<StoredLog> logs;  // oldest first
    std::uint64_t order = 0;
    // Guards `activity` and `logs`: a log read brings them up to date under the store's shared
    // lock, so two reads of one device take turns here. Whoever holds the store's lock alone
    // needs no more.
    std::unique_ptr<std::mutex> generating = std::make_unique<std::mutex>();
};

struct Enrollment {
    std::string code;
    std::string deviceName;
    std::string deviceType;
    WallTime expiresAt;
    bool completed = false;
    std::string source;  // the remote address that started it, while it is pending
};

struct Home {
    records::HomeNetwork network;
    records::HomeNetworkPolicy policy;
};

struct FamilyEntry {
    records::Family record;
    std::map<std::uint64_t, std::string> members;   // member order -> member id
    std::map<std::uint64_t, std::string> children;  // child order -> child id
    std::map<std::uint64_t, std::string> devices;   // device order -> device id
    std::set<std::string> invitations;              // codes
    std::optional<Home> home;
};

inline constexpr std::string_view blacklist = "blacklist";
inline constexpr std::string_view whitelist = "whitelist";

class Store {
public:
    explicit Store(ServiceOptions givenOptions) : options(std::move(givenOptions)) {}

    ServiceOptions options;
    mutable std::shared_mutex mutex;

    std::unordered_map<std::string, ParentAccount> parents;      // by parent id
    std::unordered_map<std::string, std::string> parentByEmail;  // lower-cased e-mail -> parent id
    std::unordered_map<std::string, Session> sessions;           // by SHA-256 of the token
    std::unordered_map<std::string, FamilyEntry> families;
    std::unordered_map<std::string, Member> members;          // by member id
    std::unordered_map<std::string, Invitation> invitations;  // by code
    std::unordered_map<std::string, Child> children;
    std::unordered_map<std::string, DeviceEntry> devices;
    std::unordered_map<std::string, Enrollment> enrollments;  // by the service's device id
    std::unordered_map<std::string, std::string> enrollmentByCode;
    std::unordered_map<std::string, std::size_t> pendingEnrollmentsBySource;
    std::unordered_map<std::string, std::size_t> registrationsBySource;  // accounts that still exist

    // Hashing's share of the workers (used with the store's lock released; it has its own),
    // failed sign-ins by lower-cased e-mail and by source address, and failed code look-ups by
    // source address and from all of them together (each limiter has its own lock, so read routes
    // count too).
    HashGate hashing{options.hashingSlots > 0 ? static_cast<std::size_t>(options.hashingSlots) : HashGate::defaultSlots(),
                     static_cast<std::size_t>(std::max(options.hashingWaiting, 0))};
    AttemptLimiter failedSignInsByAccount{options.limits.failedSignInsPerAccount, options.signInWindow};
    AttemptLimiter failedSignInsBySource{options.limits.failedSignInsPerSource, options.signInWindow};
    AttemptLimiter failedCodeLookupsBySource{options.limits.failedCodeLookupsPerSource, options.codeLookupWindow};
    AttemptLimiter failedCodeLookups{options.limits.failedCodeLookupsOverall, options.codeLookupWindow};
    // Look-ups refused while everyone waits, by address and by address and code: the latest of each.
    AttemptLimiter refusedCodeLookups{1, options.codeLookupWindow};

    std::uint64_t nextOrder() { return nextOrder_++; }
    std::string dohBaseUrl() const { return options.origin + "/dns-query"; }

    // -- sessions
    std::string issueToken(ParentAccount& parent, WallTime now);
    void endSession(const std::string& tokenHash);
    void endSessionsOf(ParentAccount& parent);

    // -- accounts and families
    ParentAccount& createParent(std::string email, PasswordHash password, std::string phone, std::string name,
                                std::optional<std::string> region);
    Member& addMember(ParentAccount& parent, const std::string& familyId, std::string_view role,
                      std::optional<std::string> invitedBy, const std::string& nowText);
    // Whether `source` may register another account, and counting one it registered.
    bool mayRegister(const std::string& source) const;
    void registered(ParentAccount& parent, const std::string& source);
    void removeParent(const std::string& parentId);
    void removeFamily(const std::string& familyId);
    FamilyEntry& family(const std::string& familyId) { return families.at(familyId); }

    // -- invitations and enrolment codes
    std::string uniqueInvitationCode() const;
    std::string uniqueEnrollmentCode() const;
    // Forgets what can no longer be used: enrolment codes an hour after they ran out (they stop
    // counting as waiting for their address when they run out), a family's invitations a day after.
    void forgetStaleEnrollments(WallTime now);
    void forgetStaleInvitations(FamilyEntry& family, WallTime now);
    // Room for one more unfinished enrolment within the overall bound, once stale ones are
    // forgotten: at the bound the oldest that ran out is forgotten early to make it. Without room,
    // how long until the oldest one waiting runs out.
    std::optional<std::chrono::seconds> noRoomForEnrollment(WallTime now);
    void recordEnrollment(const std::string& deviceId, Enrollment enrollment);
    void enrollmentSettled(Enrollment& enrollment);  // no longer pending for its source
    void enrollmentCompleted(const std::string& deviceId, Enrollment& enrollment);

    // -- children and devices
    Child* findChild(const std::string& familyId, const std::string& childId);
    DeviceEntry* findDevice(const std::string& familyId, const std::string& deviceId);
    DeviceEntry& addDevice(records::Device device, const std::string& familyId, const std::string& nowText);
    void removeDevice(const std::string& deviceId);
    void linkDevice(DeviceEntry& entry, Child* child);  // nullptr unlinks
    void removeChild(Child& child, const std::string& nowText);

    records::Device deviceRecord(const DeviceEntry& entry, WallTime now) const;
    records::ChildProfileWithDevices childRecord(const Child& child, WallTime now) const;

    // Brings a device's made-up traffic up to `now`, judged by the policies in force until now;
    // called before anything that changes the verdict for the device (its policy, its child's
    // policy, its link to a child) and before its log is read, so earlier queries keep theirs.
    // The caller holds the store's lock alone, or shares it and holds the device's `generating`.
    void catchUp(DeviceEntry& entry, WallTime now);
    void catchUpChild(const Child& child, WallTime now);
    // A rule for `domain` (every domain when empty) changed at `now`, after the catch-up: the
    // device's made-up traffic, or that of each device of the child, asks for what it covers again
    // at its next query.
    void ruleChanged(DeviceEntry& entry, std::string_view domain, WallTime now);
    void ruleChanged(const Child& child, std::string_view domain, WallTime now);

    // -- kept across restarts (StateCoding.cpp)
    struct Counters {
        std::uint64_t nextOrder = 1;
        std::int64_t nextLogId = 1;
    };
    Counters counters() const { return {nextOrder_, nextLogId_}; }
    // Once the maps above were filled from kept state: rebuilds the expiry queues from the
    // sessions and enrolments, and takes the counters back (never below what the records use).
    void restored(Counters counters);

private:
    struct Expiry {
        WallTime at;
        std::string key;
        bool operator<(const Expiry& other) const { return at < other.at || (at == other.at && key < other.key); }
    };
    std::set<Expiry> sessionExpiry_;     // refresh window end -> token hash
    void forgetEnrollment(const std::string& deviceId);

    std::set<Expiry> enrollmentExpiry_;  // when an unfinished code is forgotten -> device id
    std::set<Expiry> enrollmentRunOut_;  // when a pending code runs out -> device id
    std::atomic<std::int64_t> nextLogId_{1};  // log reads of different devices run at once
    std::uint64_t nextOrder_ = 1;
};

}  // namespace norvanta::standin
