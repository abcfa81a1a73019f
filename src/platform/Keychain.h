#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct _GCancellable;

namespace norvanta::platform {

using Bytes = std::vector<std::uint8_t>;

enum class KeychainStatus { success, itemNotFound, failure };

struct KeychainRead {
    KeychainStatus status;
    Bytes data;
};

// Generic-password items keyed by service and account. Safe to use from any thread.
class Keychain {
public:
    virtual ~Keychain() = default;
    // Adds an item; an item that already exists is a failure (delete it first).
    virtual KeychainStatus add(const std::string& service, const std::string& account, const Bytes& data) = 0;
    virtual KeychainRead copyMatching(const std::string& service, const std::string& account) = 0;
    // Removes the item; itemNotFound when there was none.
    virtual KeychainStatus remove(const std::string& service, const std::string& account) = 0;
    // Ends every wait on the keychain's service for good: a call waiting for it returns at once
    // with a failure, and so does every later call. The application calls it as it quits.
    virtual void cancelPending() {}
};

// Items in process memory only.
class MemoryKeychain final : public Keychain {
public:
    KeychainStatus add(const std::string& service, const std::string& account, const Bytes& data) override;
    KeychainRead copyMatching(const std::string& service, const std::string& account) override;
    KeychainStatus remove(const std::string& service, const std::string& account) override;

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Bytes> items_;
};

// The desktop's Secret Service through libsecret (schema "app.norvanta.GenericPassword", attributes
// "service" and "account"). When no Secret Service answers on first use, items live in process
// memory only for the rest of the process, and one log line says so. Never a plain-text file.
class SecretServiceKeychain final : public Keychain {
public:
    SecretServiceKeychain();
    ~SecretServiceKeychain() override;
    KeychainStatus add(const std::string& service, const std::string& account, const Bytes& data) override;
    KeychainRead copyMatching(const std::string& service, const std::string& account) override;
    KeychainStatus remove(const std::string& service, const std::string& account) override;
    void cancelPending() override;

    // Whether items go to the Secret Service (asking it now if nothing has yet); false once this
    // keychain has fallen back to memory.
    bool isLive();

private:
    enum class Backend { unknown, secretService, memory };
    // Called with mutex_ held after the Secret Service reported an error. On first use it switches
    // to memory for good and returns true; later errors are failures of that one operation.
    bool fallBack(const char* operation, const std::string& reason);

    std::mutex mutex_;
    Backend backend_ = Backend::unknown;
    MemoryKeychain memory_;
    // Called with mutex_ held before a call to the Secret Service: the cancellable to pass, made on
    // the first call so that a keychain nobody asks loads nothing; nothing once cancelled.
    std::optional<_GCancellable*> beginCall();

    // Passed to every call to the Secret Service; cancelPending() cancels it without taking mutex_,
    // which a waiting call holds.
    std::atomic<_GCancellable*> cancellable_{nullptr};
    std::atomic<bool> cancelled_{false};
};

std::unique_ptr<Keychain> makeSecretServiceKeychain();

// The keychain in force: the installed one, else the Secret Service keychain.
Keychain& keychain();
void installKeychain(Keychain* keychain);
// Counts the calls of installKeychain: whoever keeps a copy of an item in memory drops it when
// another keychain comes into force.
std::uint64_t keychainInstallations();

}  // namespace norvanta::platform
