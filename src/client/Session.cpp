#include "Session.h"

#include "platform/DefaultsStore.h"
#include "platform/Keychain.h"

#include <atomic>
#include <mutex>

namespace norvanta::client {

namespace {

// One lock over the token, its copy and the generation, so that a sign-out cannot fall between a
// refresh's generation check and its write. Never taken under the refresh lock of NetworkService.
// The generation is changed under the lock but read without it, so that reading it never waits
// for a keychain call.
struct State {
    std::mutex mutex;
    std::atomic<std::uint64_t> generation = 0;
    std::optional<std::string> token;
    // The keychain installation the copy was taken from.
    std::uint64_t installation = 0;
};

State& state() {
    static State instance;
    return instance;
}

platform::Bytes bytesOf(const std::string& text) { return platform::Bytes(text.begin(), text.end()); }

// With the lock held: the copy, if it came from the keychain in force.
std::optional<std::string>& copyLocked(State& s) {
    const auto installation = platform::keychainInstallations();
    if (s.installation != installation) {
        s.installation = installation;
        s.token.reset();
    }
    return s.token;
}

// With the lock held: puts `token` in the keychain and keeps the copy. True when the keychain took
// a new token, whose older place in the settings is then to be emptied: the caller does that once
// it has let go of the lock, as it is a write to disk that readers of the session need not wait for.
Result<bool> saveLocked(State& s, const std::string& token) {
    auto& copy = copyLocked(s);
    if (copy == token) {
        return false;
    }
    auto& keychain = platform::keychain();
    const auto earlier = keychain.copyMatching(Session::keychainService, Session::tokenAccount);
    keychain.remove(Session::keychainService, Session::tokenAccount);
    const auto added = keychain.add(Session::keychainService, Session::tokenAccount, bytesOf(token));
    if (added != platform::KeychainStatus::success) {
        copy.reset();
        if (earlier.status == platform::KeychainStatus::success &&
            keychain.add(Session::keychainService, Session::tokenAccount, earlier.data) ==
                platform::KeychainStatus::success) {
            copy = std::string(earlier.data.begin(), earlier.data.end());
        }
        return std::unexpected(ClientError(KeychainFailure{"the keychain refused the session token"}));
    }
    copy = token;
    return true;
}

// Without the lock: empties the token's older place once the keychain holds the token.
Result<void> forgetOlderPlace(const Result<bool>& saved) {
    if (!saved) {
        return std::unexpected(saved.error());
    }
    if (*saved) {
        platform::defaults().remove(Session::legacyTokenKey);
    }
    return {};
}

}  // namespace

Result<void> Session::saveToken(const std::string& token) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    const auto saved = saveLocked(s, token);
    lock.unlock();
    return forgetOlderPlace(saved);
}

std::optional<std::string> Session::token() {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    auto& copy = copyLocked(s);
    if (copy) {
        return copy;
    }
    const auto item = platform::keychain().copyMatching(keychainService, tokenAccount);
    if (item.status == platform::KeychainStatus::success) {
        copy = std::string(item.data.begin(), item.data.end());
        return copy;
    }
    if (auto legacy = platform::defaults().string(legacyTokenKey)) {
        // Moved only when the keychain takes it; otherwise it stays where it was.
        const auto saved = saveLocked(s, *legacy);
        lock.unlock();
        (void)forgetOlderPlace(saved);
        return legacy;
    }
    return std::nullopt;
}

Result<void> Session::signIn(const std::string& token, const std::string& parentId, const std::string& email,
                             const std::string& name) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    const auto saved = saveLocked(s, token);
    if (!saved) {
        return std::unexpected(saved.error());
    }
    auto& defaults = platform::defaults();
    defaults.set(parentIdKey, parentId);
    defaults.set(parentEmailKey, email);
    defaults.set(parentNameKey, name);
    lock.unlock();
    return forgetOlderPlace(saved);
}

Session::Identity Session::identity() {
    auto& defaults = platform::defaults();
    return {defaults.string(parentIdKey), defaults.string(parentEmailKey), defaults.string(parentNameKey)};
}

void Session::signOut() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ++s.generation;
    copyLocked(s).reset();
    platform::keychain().remove(keychainService, tokenAccount);
    auto& defaults = platform::defaults();
    for (const char* key : {legacyTokenKey, parentIdKey, parentEmailKey, parentNameKey}) {
        defaults.remove(key);
    }
}

std::uint64_t Session::generation() { return state().generation.load(); }

std::optional<Result<void>> Session::saveTokenIfGeneration(const std::string& token, std::uint64_t generation) {
    auto& s = state();
    std::unique_lock lock(s.mutex);
    if (generation != s.generation) {
        return std::nullopt;
    }
    const auto saved = saveLocked(s, token);
    lock.unlock();
    return forgetOlderPlace(saved);
}

}  // namespace norvanta::client
