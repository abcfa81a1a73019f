/*
 * Turns client errors into two kinds of text: the description a person sees and a textual form for
 * log lines. ClientError delegates both to whichever alternative its variant holds.
 */
#include "ClientError.h"

namespace norvanta::client {

std::string TransportError::description() const {
    switch (kind) {
    case Kind::cannotConnect: return "Could not connect to the server.";
    case Kind::timedOut: return "The request timed out.";
    case Kind::secureConnectionFailed: return "A secure connection to the server cannot be made.";
    case Kind::insecureAddress:
        return "The server's address does not use a secure connection (https), so nothing was sent to it.";
    case Kind::cancelled: return "The request was cancelled.";
    case Kind::other: break;
    }
    // Kind::other, and any value outside the enum, gets this generic message.
    return "A network error occurred.";
}

TransportError TransportError::refusedInsecure(std::string_view url) {
    // The code is 0 because nothing was sent, and the refused URL is kept only in the detail.
    return TransportError{Kind::insecureAddress, 0,
                          "refused before sending, not an https address: " + std::string(url)};
}

std::string TransportError::textualForm() const {
    // For example code 0 with detail "x" gives TransportError(code: 0, x).
    return "TransportError(code: " + std::to_string(curlCode) + ", " + detail + ")";
}

std::string ClientError::description() const {
    // Every alternative, including records::DecodingError, provides its own description, so one
    // generic lambda covers them all.
    return std::visit([](const auto& e) { return e.description(); }, value_);
}

std::string ClientError::textualForm() const {
    struct Visitor {
        std::string operator()(const NetworkError& e) const { return e.textualForm(); }
        std::string operator()(const TransportError& e) const { return e.textualForm(); }
        std::string operator()(const records::DecodingError& e) const {
            // DecodingError is written out here from its path and reason: path "a.b" and reason
            // "missing" give DecodingError(path: "a.b", missing).
            return "DecodingError(path: \"" + e.path + "\", " + e.reason + ")";
        }
        std::string operator()(const EncodingFailure& e) const { return e.textualForm(); }
        std::string operator()(const KeychainFailure& e) const { return e.textualForm(); }
    };
    return std::visit(Visitor{}, value_);
}

}  // namespace norvanta::client
