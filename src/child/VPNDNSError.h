#pragma once

#include <string>

namespace norvanta::child {

// The VPN manager's failures, each with the description a person sees.
class VPNDNSError {
public:
    enum class Kind { invalidEndpoint, saveFailed, loadFailed, connectionFailed, notConfigured };

    static VPNDNSError invalidEndpoint(std::string text) { return {Kind::invalidEndpoint, std::move(text)}; }
    static VPNDNSError saveFailed(std::string text) { return {Kind::saveFailed, std::move(text)}; }
    static VPNDNSError loadFailed(std::string text) { return {Kind::loadFailed, std::move(text)}; }
    static VPNDNSError connectionFailed(std::string text) { return {Kind::connectionFailed, std::move(text)}; }
    static VPNDNSError notConfigured() { return {Kind::notConfigured, {}}; }

    Kind kind() const { return kind_; }
    // The text the case carries (empty for notConfigured).
    const std::string& text() const { return text_; }
    std::string errorDescription() const;
    bool operator==(const VPNDNSError&) const = default;

private:
    VPNDNSError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}
    Kind kind_;
    std::string text_;
};

}  // namespace norvanta::child
