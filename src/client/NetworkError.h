#pragma once

#include <string>

namespace norvanta::client {

// The errors the client itself decides on. Screens show `description()`.
class NetworkError {
public:
    enum class Kind {
        serverError,
        invalidResponse,
        unauthorized,
        forbidden,
        notFound,
        encodingError,
        noRegionConfigured,
    };

    static NetworkError serverError(std::string message) { return NetworkError(Kind::serverError, std::move(message)); }
    static NetworkError invalidResponse() { return NetworkError(Kind::invalidResponse); }
    static NetworkError unauthorized() { return NetworkError(Kind::unauthorized); }
    static NetworkError forbidden() { return NetworkError(Kind::forbidden); }
    static NetworkError notFound() { return NetworkError(Kind::notFound); }
    static NetworkError encodingError() { return NetworkError(Kind::encodingError); }
    static NetworkError noRegionConfigured() { return NetworkError(Kind::noRegionConfigured); }

    Kind kind() const { return kind_; }
    // The server's message; empty for every case but serverError.
    const std::string& message() const { return message_; }

    // The text a person sees.
    std::string description() const;
    // The case written out for diagnosis: "unauthorized", "serverError(\"Unknown error\")".
    std::string textualForm() const;

    // Same case and, for serverError, the same message.
    friend bool operator==(const NetworkError& a, const NetworkError& b) {
        return a.kind_ == b.kind_ && (a.kind_ != Kind::serverError || a.message_ == b.message_);
    }

private:
    explicit NetworkError(Kind kind, std::string message = {}) : kind_(kind), message_(std::move(message)) {}

    Kind kind_;
    std::string message_;
};

}  // namespace norvanta::client
