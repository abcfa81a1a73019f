/*
 * Stores generic-password items keyed by service and account, either in a mutex-guarded map or in
 * the desktop Secret Service through libsecret. SecretServiceKeychain settles its backend lazily:
 * the first call that gets an answer pins the Secret Service, while an error before any answer
 * switches to the in-memory map for the rest of the process. Every operation runs under mutex_ and
 * passes one shared GCancellable, which cancelPending() cancels through atomics without that
 * mutex. keychain() returns the installed keychain or a process-lifetime SecretServiceKeychain,
 * and installKeychain() counts each installation.
 */
#include "Keychain.h"

#include "Log.h"

#include <libsecret/secret.h>

#include <atomic>
#include <optional>

namespace norvanta::platform {

// ---- memory ----------------------------------------------------------------------------------

KeychainStatus MemoryKeychain::add(const std::string& service, const std::string& account, const Bytes& data) {
    std::lock_guard lock(mutex_);
    // try_emplace leaves an existing item's data untouched, so a duplicate add is a failure and
    // the stored bytes stay as they were.
    const bool inserted = items_.try_emplace({service, account}, data).second;
    return inserted ? KeychainStatus::success : KeychainStatus::failure;
}

KeychainRead MemoryKeychain::copyMatching(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    const auto it = items_.find({service, account});
    if (it == items_.end()) {
        return {KeychainStatus::itemNotFound, {}};
    }
    return {KeychainStatus::success, it->second};
}

KeychainStatus MemoryKeychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    // Map keys are unique, so erase returns 0 or 1.
    return items_.erase({service, account}) == 1 ? KeychainStatus::success : KeychainStatus::itemNotFound;
}

// ---- Secret Service --------------------------------------------------------------------------

namespace {

const SecretSchema* schema() {
    // Built once on first use by a function-local static; the entry with a null name ends the
    // attribute list.
    static const SecretSchema instance = [] {
        SecretSchema s{};
        s.name = "app.norvanta.GenericPassword";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &instance;
}

// Takes the message out of a GError and frees it. Messages name what failed, never a secret.
std::string consume(GError* error) {
    // A null message becomes "unknown error"; the GError is freed either way, so it must not be
    // used afterwards.
    std::string message = error->message ? error->message : "unknown error";
    g_error_free(error);
    return message;
}

// An error means the call failed; no error with found false means no item matched.
struct Lookup {
    bool found = false;
    Bytes data;
    std::optional<std::string> error;
};

// The attributes that name an item, as libsecret's calls with fixed arguments take them. The table
// borrows the strings, which outlive it.
class Attributes {
public:
    // The table has no destroy functions, so unref frees only the table; the keys are literals and
    // the values point into the caller's strings, which must outlive this object.
    Attributes(const std::string& service, const std::string& account)
        : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
        g_hash_table_insert(table_, const_cast<char*>("service"), const_cast<char*>(service.c_str()));
        g_hash_table_insert(table_, const_cast<char*>("account"), const_cast<char*>(account.c_str()));
    }
    ~Attributes() { g_hash_table_unref(table_); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;
    GHashTable* table() const { return table_; }

private:
    GHashTable* table_;
};

Lookup lookup(GCancellable* cancellable, const std::string& service, const std::string& account) {
    GError* error = nullptr;
    const Attributes attributes(service, account);
    SecretValue* value = secret_password_lookupv_binary_sync(schema(), attributes.table(), cancellable, &error);
    Lookup result;
    if (error) {
        // Any value returned alongside an error is released and ignored.
        if (value) {
            secret_value_unref(value);
        }
        result.error = consume(error);
        return result;
    }
    if (value) {
        gsize length = 0;
        // The bytes are copied into result.data before the value is unreffed.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(secret_value_get(value, &length));
        result.found = true;
        result.data.assign(bytes, bytes + length);
        secret_value_unref(value);
    }
    return result;
}

}  // namespace

SecretServiceKeychain::SecretServiceKeychain() = default;

SecretServiceKeychain::~SecretServiceKeychain() {
    // The cancellable made by beginCall belongs to this keychain and is released here.
    if (GCancellable* cancellable = cancellable_.load()) {
        g_object_unref(cancellable);
    }
}

void SecretServiceKeychain::cancelPending() {
    // The flag is stored before the cancellable is read, and a call (beginCall) stores the
    // cancellable before it reads the flag: so a call either sees the flag or waits on a
    // cancellable that is cancelled here.
    cancelled_ = true;
    if (GCancellable* cancellable = cancellable_.load()) {
        g_cancellable_cancel(cancellable);
    }
}

std::optional<GCancellable*> SecretServiceKeychain::beginCall() {
    // The flag is checked again after the cancellable is stored, so a cancelPending() that ran in
    // between is still seen; mutex_ keeps two calls from making two cancellables.
    if (cancelled_) return std::nullopt;
    GCancellable* cancellable = cancellable_.load();
    if (cancellable == nullptr) {
        cancellable = g_cancellable_new();
        cancellable_.store(cancellable);
    }
    if (cancelled_) return std::nullopt;
    return cancellable;
}

bool SecretServiceKeychain::fallBack(const char* operation, const std::string& reason) {
    if (cancelled_) {
        // Cancelled on purpose: nothing is wrong with the service, and nothing moves to memory.
        return false;
    }
    // Only an error while the backend is still unknown moves items to memory: with no service the
    // first add returns true here and lands in the map, whereas an error after the service once
    // answered is logged and fails that one operation.
    if (backend_ == Backend::unknown) {
        backend_ = Backend::memory;
        log("Keychain", "No Secret Service available; items are kept in memory only (" + reason + ")");
        return true;
    }
    log("Keychain", std::string(operation) + " - Secret Service error: " + reason);
    return false;
}

KeychainStatus SecretServiceKeychain::add(const std::string& service, const std::string& account, const Bytes& data) {
    std::lock_guard lock(mutex_);
    if (backend_ == Backend::memory) {
        return memory_.add(service, account, data);
    }
    const auto cancellable = beginCall();
    if (!cancellable) return KeychainStatus::failure;
    // An existing item is a failure, as on the platform: callers delete before they add.
    const Lookup existing = lookup(*cancellable, service, account);
    if (existing.error) {
        return fallBack("add", *existing.error) ? memory_.add(service, account, data) : KeychainStatus::failure;
    }
    // A lookup without error proves the service answers, so later errors no longer fall back.
    backend_ = Backend::secretService;
    if (existing.found) {
        return KeychainStatus::failure;
    }
    // An empty item is passed as a pointer to one zero byte with length 0, as the vector's data()
    // gives no byte to point at.
    static const char empty = 0;
    SecretValue* value = secret_value_new(data.empty() ? &empty : reinterpret_cast<const gchar*>(data.data()),
                                          static_cast<gssize>(data.size()), "application/octet-stream");
    const std::string label = "Norvanta: " + service + " (" + account + ")";
    GError* error = nullptr;
    const Attributes attributes(service, account);
    const gboolean stored = secret_password_storev_binary_sync(schema(), attributes.table(), SECRET_COLLECTION_DEFAULT,
                                                               label.c_str(), value, *cancellable, &error);
    secret_value_unref(value);
    if (error) {
        // The lookup above has already pinned the service, so this only logs the error (unless
        // cancelled); its result is ignored.
        fallBack("add", consume(error));
        return KeychainStatus::failure;
    }
    return stored ? KeychainStatus::success : KeychainStatus::failure;
}

KeychainRead SecretServiceKeychain::copyMatching(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    if (backend_ == Backend::memory) {
        return memory_.copyMatching(service, account);
    }
    const auto cancellable = beginCall();
    if (!cancellable) return {KeychainStatus::failure, {}};
    Lookup found = lookup(*cancellable, service, account);
    if (found.error) {
        // Just after switching, the map is empty, so this read reports itemNotFound.
        return fallBack("copyMatching", *found.error) ? memory_.copyMatching(service, account)
                                                      : KeychainRead{KeychainStatus::failure, {}};
    }
    backend_ = Backend::secretService;
    if (!found.found) {
        return {KeychainStatus::itemNotFound, {}};
    }
    return {KeychainStatus::success, std::move(found.data)};
}

KeychainStatus SecretServiceKeychain::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    if (backend_ == Backend::memory) {
        return memory_.remove(service, account);
    }
    const auto cancellable = beginCall();
    if (!cancellable) return KeychainStatus::failure;
    GError* error = nullptr;
    const Attributes attributes(service, account);
    // False with no error means nothing matched, reported as itemNotFound.
    const gboolean removed = secret_password_clearv_sync(schema(), attributes.table(), *cancellable, &error);
    if (error) {
        return fallBack("remove", consume(error)) ? memory_.remove(service, account) : KeychainStatus::failure;
    }
    backend_ = Backend::secretService;
    return removed ? KeychainStatus::success : KeychainStatus::itemNotFound;
}

bool SecretServiceKeychain::isLive() {
    std::lock_guard lock(mutex_);
    // Probes only while the backend is unknown; once cancelled, beginCall refuses and the answer
    // stays false without a probe.
    if (backend_ == Backend::unknown) {
        if (const auto cancellable = beginCall()) {
            // Asking for an item that cannot exist is the cheapest question the service must answer.
            const Lookup probe = lookup(*cancellable, "", "");
            if (probe.error) {
                fallBack("isLive", *probe.error);
            } else {
                backend_ = Backend::secretService;
            }
        }
    }
    return backend_ == Backend::secretService;
}

std::unique_ptr<Keychain> makeSecretServiceKeychain() { return std::make_unique<SecretServiceKeychain>(); }

namespace {
std::atomic<Keychain*> installedKeychain{nullptr};
// Incremented on every install, including a null pointer or the same pointer again.
std::atomic<std::uint64_t> installations{0};
}  // namespace

Keychain& keychain() {
    if (Keychain* installed = installedKeychain.load(std::memory_order_acquire)) {
        return *installed;
    }
    // Built on first need and kept until the process ends.
    static SecretServiceKeychain instance;
    return instance;
}

void installKeychain(Keychain* keychain) {
    // Storing null brings back the Secret Service fallback; the pointer is stored before the count
    // rises.
    installedKeychain.store(keychain, std::memory_order_release);
    installations.fetch_add(1, std::memory_order_acq_rel);
}

std::uint64_t keychainInstallations() { return installations.load(std::memory_order_acquire); }

}  // namespace norvanta::platform
