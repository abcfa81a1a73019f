#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace norvanta::client {

// Whether a text may be sent as a request address: an https URL with a host, made only of
// characters a URL may hold, with every '%' starting a two-digit escape. Anything else is refused
// before a request is made.
bool isAcceptableURL(std::string_view url);

// Whether an address names the https scheme (in any case). Nothing is ever sent to another one:
// a plain-http origin would carry the session token and every answer in the clear.
bool isSecureURL(std::string_view url);

// Whether an address names the plain http scheme: refused with an error that says so.
bool isPlainHTTPURL(std::string_view url);

// Writes every byte other than the RFC 3986 unreserved characters (letters, digits, '-', '.', '_',
// '~') as '%' and two upper-case hex digits, so the text stays one path segment: it can add no
// segment, query or fragment. Letters, digits, hyphens and full stops pass unchanged.
std::string percentEncodePathSegment(std::string_view text);

// A path segment from outside, encoded; absent when it is empty, "." or "..", which would address
// another resource once dot segments are resolved.
std::optional<std::string> safePathSegment(std::string_view text);

// Encodes the bytes that may not stand in a URL query.
std::string percentEncodeQueryValue(std::string_view text);

// Builds the path of a request from literal pieces and segments taken from outside. A refused
// segment makes the whole path unusable.
class RequestPath {
public:
    RequestPath& literal(std::string_view piece) &;
    RequestPath& segment(std::string_view text) &;
    RequestPath&& literal(std::string_view piece) && { return std::move(literal(piece)); }
    RequestPath&& segment(std::string_view text) && { return std::move(segment(text)); }
    bool isUsable() const { return usable_; }
    const std::string& text() const { return text_; }

private:
    std::string text_;
    bool usable_ = true;
};

}  // namespace norvanta::client
