/*
 * Turns each NetworkError case into two texts: `description` for the person using the app and
 * `textualForm` naming the case for logs. In both, only serverError carries the server's message.
 */
#include "NetworkError.h"

namespace norvanta::client {

std::string NetworkError::description() const {
    switch (kind_) {
    // This is the server's message verbatim, and it can be empty.
    case Kind::serverError: return message_;
    case Kind::invalidResponse: return "Invalid response from server";
    case Kind::unauthorized: return "Please log in again";
    case Kind::forbidden: return "Access denied";
    case Kind::notFound: return "Resource not found";
    case Kind::encodingError: return "Failed to encode request";
    case Kind::noRegionConfigured: return "No region configured. Please select a region first.";
    }
    // This is reached only if `kind_` holds a value outside the enum, and it yields empty text.
    return {};
}

std::string NetworkError::textualForm() const {
    switch (kind_) {
    // The message is inserted without escaping, for example serverError("Unknown error").
    case Kind::serverError: return "serverError(\"" + message_ + "\")";
    case Kind::invalidResponse: return "invalidResponse";
    case Kind::unauthorized: return "unauthorized";
    case Kind::forbidden: return "forbidden";
    case Kind::notFound: return "notFound";
    case Kind::encodingError: return "encodingError";
    case Kind::noRegionConfigured: return "noRegionConfigured";
    }
    return {};
}

}  // namespace norvanta::client
