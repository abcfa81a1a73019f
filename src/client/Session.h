#pragma once

#include "ClientError.h"

#include <cstdint>
#include <optional>
#include <string>

namespace norvanta::client {

// The parent's session as this device keeps it: the session token (one keychain item), the
// parent's identity (three defaults keys) and the sign-out generation. The one place that reads
// or writes any of them; every name of the keychain and of those keys is declared here.
//
// The token is kept in memory once read or written, so sending a request makes no keychain call.
// Installing another keychain drops that copy. Safe to use from any thread.
class Session {
public:
    // The service of every keychain item of the application (the remembered sign-in included).
    static constexpr const char* keychainService = "app.norvanta.credentials";
    static constexpr const char* tokenAccount = "authToken";
    // Where an older version kept the token; moved into the keychain at the first read.
    static constexpr const char* legacyTokenKey = "authToken";
    static constexpr const char* parentIdKey = "parentId";
    static constexpr const char* parentEmailKey = "parentEmail";
    static constexpr const char* parentNameKey = "parentName";

    struct Identity {
        std::optional<std::string> parentId;
        std::optional<std::string> email;
        std::optional<std::string> name;
    };

    // Stores the token; a keychain that refuses it is a KeychainFailure, and the earlier token is
    // put back where the keychain allows.
    static Result<void> saveToken(const std::string& token);
    static std::optional<std::string> token();
    // Stores the token, then the identity: the session a sign-in starts.
    static Result<void> signIn(const std::string& token, const std::string& parentId, const std::string& email,
                               const std::string& name);
    static Identity identity();
    // Removes the token and the identity, and starts a new generation.
    static void signOut();

    // Moves on with every sign-out; work begun under an earlier generation (a token refresh in
    // flight) must not write its token back.
    static std::uint64_t generation();
    // Stores the token only when no sign-out happened since `generation` was read. Absent when
    // the session has ended meanwhile.
    static std::optional<Result<void>> saveTokenIfGeneration(const std::string& token, std::uint64_t generation);
};

}  // namespace norvanta::client
