#pragma once

#include <optional>
#include <string>

namespace norvanta::client {

// Where the client sends requests and which certificates it trusts.
struct ClientSettings {
    // HTTPS origins (scheme and host, no path, no trailing slash) of the three regions. Any other
    // origin is kept as given, and every request to it is refused before anything is sent.
    std::string australiaOrigin;
    std::string newZealandOrigin;
    std::string singaporeOrigin;
    // A PEM file of trusted certificate authorities; absent means the system's own store.
    std::optional<std::string> caFile;

    // The build's origins, each overridden by the environment variable of the same name
    // (NORVANTA_API_ORIGIN_AUSTRALIA, _NEWZEALAND, _SINGAPORE), and the CA file from
    // NORVANTA_CA_FILE when set.
    static ClientSettings fromEnvironment();
};

}  // namespace norvanta::client
