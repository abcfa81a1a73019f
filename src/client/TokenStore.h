#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace norvanta::client {

// The session token, kept as one keychain item (service "app.norvanta.credentials", account
// "authToken"). A token found under the older defaults key "authToken" is moved into the keychain
// at the first read. Safe to use from any thread.
//
// Each sign-out starts a new session generation. Work that began under an earlier generation (a
// token refresh in flight) must not write its token back once the parent has signed out.
class TokenStore {
public:
    static void save(const std::string& token);
    static std::optional<std::string> load();
    // Removes the token and the parent's identity keys, and starts a new generation.
    static void clear();

    static std::uint64_t generation();
    // Saves the token only when no sign-out happened since `generation` was read; true if saved.
    static bool saveIfGeneration(const std::string& token, std::uint64_t generation);
};

}  // namespace norvanta::client
