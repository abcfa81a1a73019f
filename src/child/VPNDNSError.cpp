/*
 * Builds the text shown for each VPNDNSError kind, appending the carried text to a fixed prefix;
 * notConfigured carries no text.
 */
#include "child/VPNDNSError.h"

namespace norvanta::child {

std::string VPNDNSError::errorDescription() const {
    switch (kind_) {
    case Kind::invalidEndpoint: return "Invalid DNS endpoint: " + text_;
    case Kind::saveFailed: return "Failed to save VPN configuration: " + text_;
    case Kind::loadFailed: return "Failed to load VPN configuration: " + text_;
    case Kind::connectionFailed: return "VPN connection failed: " + text_;
    case Kind::notConfigured: return "VPN is not configured";
    }
    // Reached only by a kind value outside the enum, which then gets an empty description.
    return {};
}

}  // namespace norvanta::child
