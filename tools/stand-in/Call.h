#pragma once

// What one request works with while the stand-in answers it, and the vocabulary of the routes:
// who may call (access, permission), whether the route only reads the store, and the replies.
// The dispatcher holds the store's lock in the route's mode while a handler runs; a handler that
// must do slow work (hashing a password) does it through Call::unlocked and then checks again
// whatever it relied on. A handler may also release the lock for good once it no longer needs
// the store (to write a large answer from its own copy).

#include <expected>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "RequestTarget.h"
#include "StandInService.h"
#include "Store.h"
#include "records/Records.h"

namespace norvanta::standin {

enum class Access {
    open,     // no token
    session,  // a valid, unexpired token
    refresh,  // a token still inside its refresh window, expired or not
};

enum class Permission {
    activeMember,              // any member whose account is active
    anyMember,                 // also a disabled member (reading the family, deleting the own account)
    primary,                   // the primary parent only
    manageDevices,             // the primary parent, or a member allowed to manage devices
    managePolicies,            // the primary parent, or a member allowed to manage policies
    manageDevicesAndPolicies,  // both: removing a child unlinks its devices and drops its policy
};

enum class Mode {
    read,   // shares the lock with other readers
    write,  // holds it alone
};

// The store's lock as one request holds it.
class StoreLock {
public:
    StoreLock(std::shared_mutex& mutex, Mode mode) : mutex_(mutex), mode_(mode) { lock(); }
    ~StoreLock() { unlock(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    void lock() {
        if (held_) return;
        mode_ == Mode::read ? mutex_.lock_shared() : mutex_.lock();
        held_ = true;
    }
    void unlock() {
        if (!held_) return;
        mode_ == Mode::read ? mutex_.unlock_shared() : mutex_.unlock();
        held_ = false;
    }

private:
    std::shared_mutex& mutex_;
    Mode mode_;
    bool held_ = false;
};

// Thrown by Call::unlocked when hashing's share is full; the dispatcher answers 503.
struct HashingBusy {};

struct Call {
    Store& store;
    StoreLock& lock;
    const ServiceRequest& request;
    const RequestTarget& target;
    std::vector<std::string> params;
    platform::WallTime now;
    std::string nowText;
    ParentAccount* parent = nullptr;
    Member* member = nullptr;
    std::string tokenHash;

    const ServiceOptions& options() const { return store.options; }
    const std::string& familyId() const { return parent->familyId; }
    bool isPrimary() const { return member->record.role == "primary"; }

    // Runs `work`, a password hash, with the store's lock released and within hashing's share
    // of the workers, shared fairly between the addresses that ask (HashGate): it waits for a
    // hashing slot, or throws HashingBusy (answered 503) when it gets none. Every pointer into the
    // store may be stale afterwards: look things up again (and re-authenticate) before using them.
    template <class Work>
    auto unlocked(Work&& work) {
        struct Relock {
            StoreLock& lock;
            ~Relock() { lock.lock(); }
        } relock{lock};
        lock.unlock();
        const std::string& source = request.remoteAddress;
        if (!store.hashing.enter(source)) throw HashingBusy{};
        struct Leave {
            HashGate& gate;
            const std::string& source;
            ~Leave() { gate.leave(source); }
        } leave{store.hashing, source};
        if (const auto& hook = store.options.hooks.whileHashing) hook();
        return std::forward<Work>(work)();
    }
};

using Handler = ServiceReply (*)(Call&);

template <class Record>
ServiceReply recordReply(int status, const Record& record) {
    return {status, records::write(record), {}};
}

ServiceReply errorReply(int status, std::string message);

// The body of an operation whose answer carries no record; clients read only the status.
ServiceReply messageReply(std::string_view message);

template <class Record>
std::expected<Record, ServiceReply> readBody(const ServiceRequest& request) {
    auto record = records::read<Record>(request.body);
    if (!record) {
        return std::unexpected(errorReply(400, "Invalid request body: " + record.error().description()));
    }
    return std::move(*record);
}

// Checks the session of the request's bearer token and the member's permission, and sets the
// call's parent, member and token hash; the error reply when they do not hold.
std::optional<ServiceReply> authenticate(Call& call, Access access, Permission permission);

// Whether the calling member holds `permission` (the primary parent holds every one).
bool holds(const Call& call, Permission permission);

}  // namespace norvanta::standin
