/*
 * Keeps the session token in one keychain item, moving a token found in the defaults into the
 * keychain on first load. clear removes the token and three identity keys and advances a
 * generation; saveIfGeneration writes only when no clear came since that generation was read, as
 * the check and the write share one lock.
 */
#include "TokenStore.h"

#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

#include <mutex>

namespace norvanta::client {

namespace {

constexpr const char* service = "app.norvanta.credentials";
constexpr const char* account = "authToken";
constexpr const char* legacyDefaultsKey = "authToken";

// Guards the generation together with the item, so that a sign-out cannot fall between a
// refresh's generation check and its write.
std::mutex& storeMutex() {
    static std::mutex mutex;
    return mutex;
}

// Read and changed only under storeMutex; each clear adds one.
std::uint64_t currentGeneration = 0;

// Callers hold storeMutex.
void saveLocked(const std::string& token) {
    auto& keychain = platform::keychain();
    keychain.remove(service, account);
    keychain.add(service, account, platform::Bytes(token.begin(), token.end()));
    platform::defaults().remove(legacyDefaultsKey);
}

}  // namespace

void TokenStore::save(const std::string& token) {
    std::lock_guard lock(storeMutex());
    saveLocked(token);
}

std::optional<std::string> TokenStore::load() {
    std::lock_guard lock(storeMutex());
    const auto item = platform::keychain().copyMatching(service, account);
    if (item.status == platform::KeychainStatus::success) {
        return std::string(item.data.begin(), item.data.end());
    }
    if (auto legacy = platform::defaults().string(legacyDefaultsKey)) {
        // The returned token is the one read from the defaults.
        saveLocked(*legacy);
        return legacy;
    }
    return std::nullopt;
}

void TokenStore::clear() {
    std::lock_guard lock(storeMutex());
    ++currentGeneration;
    platform::keychain().remove(service, account);
    auto& defaults = platform::defaults();
    for (const char* key : {legacyDefaultsKey, "parentId", "parentEmail", "parentName"}) {
        defaults.remove(key);
    }
}

std::uint64_t TokenStore::generation() {
    std::lock_guard lock(storeMutex());
    return currentGeneration;
}

bool TokenStore::saveIfGeneration(const std::string& token, std::uint64_t generation) {
    std::lock_guard lock(storeMutex());
    // Example: generation 3 was read, then a clear made it 4, so the token is dropped and false
    // returned.
    if (generation != currentGeneration) {
        return false;
    }
    saveLocked(token);
    return true;
}

}  // namespace norvanta::client
