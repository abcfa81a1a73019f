#pragma once

#include "client/Session.h"

#include <optional>
#include <string>

namespace norvanta::app {

// The parent's remembered sign-in (e-mail and password), kept as two generic-password items of the
// platform keychain. It never touches the session token's item of the same service, logs nothing
// and reports failures only through its results.
class KeychainService {
public:
    static constexpr const char* serviceName = client::Session::keychainService;
    static constexpr const char* emailKey = "savedEmail";
    static constexpr const char* passwordKey = "savedPassword";

    static KeychainService& shared();

    // Replaces any earlier item under `key`; true when the keychain accepted the new one. A save
    // that fails after its delete leaves no item under the key.
    bool save(const std::string& key, const std::string& value);
    // The text under `key`; nothing when there is no item or its data is not UTF-8.
    std::optional<std::string> load(const std::string& key);
    // True when the item was removed or did not exist.
    bool remove(const std::string& key);
};

}  // namespace norvanta::app
