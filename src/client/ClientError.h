#pragma once

#include "NetworkError.h"
#include "records/Coding.h"

#include <expected>
#include <string>
#include <string_view>
#include <variant>

namespace norvanta::client {

// A failure of the HTTPS exchange itself: no connection, a time-out, a certificate that does not
// verify. It reaches callers unchanged.
struct TransportError {
    // insecureAddress: an address that is not https, refused before anything was sent.
    enum class Kind { cannotConnect, timedOut, secureConnectionFailed, insecureAddress, cancelled, other };
    Kind kind = Kind::other;
    int curlCode = 0;
    std::string detail;  // libcurl's own explanation, for diagnosis

    // The refusal of a plain-http (or other non-https) address.
    static TransportError refusedInsecure(std::string_view url);

    // The text a person sees.
    std::string description() const;
    std::string textualForm() const;
    friend bool operator==(const TransportError&, const TransportError&) = default;
};

// A request body that could not be written as JSON (for example a text that is not valid UTF-8).
struct EncodingFailure {
    std::string reason;
    std::string description() const { return "The data couldn't be written because it isn't in the correct format."; }
    std::string textualForm() const { return "EncodingFailure(" + reason + ")"; }
    friend bool operator==(const EncodingFailure&, const EncodingFailure&) = default;
};

// The keychain refused to keep the session: a sign-in that cannot be kept is no sign-in.
struct KeychainFailure {
    std::string reason;
    std::string description() const {
        return "Your sign-in could not be saved securely on this device. Please try again.";
    }
    std::string textualForm() const { return "KeychainFailure(" + reason + ")"; }
    friend bool operator==(const KeychainFailure&, const KeychainFailure&) = default;
};

// What an operation's callback receives on failure: the client's own error, or the error of the
// transport, the decoder or the encoder, each kept as it was.
class ClientError {
public:
    using Value = std::variant<NetworkError, TransportError, records::DecodingError, EncodingFailure, KeychainFailure>;

    ClientError(NetworkError e) : value_(std::move(e)) {}
    ClientError(TransportError e) : value_(std::move(e)) {}
    ClientError(records::DecodingError e) : value_(std::move(e)) {}
    ClientError(EncodingFailure e) : value_(std::move(e)) {}
    ClientError(KeychainFailure e) : value_(std::move(e)) {}

    const Value& value() const { return value_; }
    const NetworkError* networkError() const { return std::get_if<NetworkError>(&value_); }
    const TransportError* transportError() const { return std::get_if<TransportError>(&value_); }
    const records::DecodingError* decodingError() const { return std::get_if<records::DecodingError>(&value_); }
    const EncodingFailure* encodingFailure() const { return std::get_if<EncodingFailure>(&value_); }
    const KeychainFailure* keychainFailure() const { return std::get_if<KeychainFailure>(&value_); }

    bool isNetworkError(const NetworkError& e) const {
        const auto* mine = networkError();
        return mine && *mine == e;
    }

    // The text a person sees.
    std::string description() const;
    // The error written out with its kind and details, for log lines.
    std::string textualForm() const;

private:
    Value value_;
};

inline bool operator==(const ClientError& a, const NetworkError& b) { return a.isNetworkError(b); }

template <class T>
using Result = std::expected<T, ClientError>;

}  // namespace norvanta::client
