#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

// The desktop's Secret Service through libsecret. When no Secret Service answers, items live in
// process memory only, and one log line says so.
std::unique_ptr<Keychain> makeSecretServiceKeychain();

// The keychain in force: the installed one, else the Secret Service keychain.
Keychain& keychain();
void installKeychain(Keychain* keychain);

}  // namespace norvanta::platform
