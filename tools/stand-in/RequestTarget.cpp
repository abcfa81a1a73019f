/*
 * Turns a raw request target into what routing uses. originForm cuts an absolute-form http or
 * https target down to its path and query and checks every percent escape, but returns the text
 * still encoded. parse then splits that path into segments and the query into name and value
 * pairs, decoding each piece on its own. percentDecode is shared by both, so a truncated or
 * non-hex escape fails the target in either step.
 */
#include "RequestTarget.h"

namespace norvanta::standin {

namespace {

// Gives the value of a hex digit of either case, and -1 for anything else, which percentDecode
// treats as a malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether `scheme` names "http" or "https", in any case.
bool isHttpScheme(std::string_view scheme) {
    // Lowercases ASCII letters only, so "HTTPS" and "Http" both match.
    std::string lower;
    for (char c : scheme) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return lower == "http" || lower == "https";
}

}  // namespace

// A '+' is kept as it is, not turned into a space. Any decoded byte is kept, including one from
// "%00".
std::optional<std::string> percentDecode(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // The escape needs two more characters: "%4" at the end gives nothing, while "%41" (i = 0,
        // size 3) goes on.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        int high = hexValue(text[i + 1]);
        int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // For example, "%2F" gives 2 * 16 + 15 = 47, which is '/'.
        decoded.push_back(static_cast<char>(high * 16 + low));
        // Skips the two hex digits; the loop's ++i then moves past the last one.
        i += 2;
    }
    return decoded;
}

std::optional<std::string> originForm(std::string_view target) {
    std::string_view rest = target;
    if (rest.empty() || rest.front() != '/') {
        // Any target not starting with '/' must carry an http or https scheme, so "*" and
        // "host:port" targets give nothing.
        auto colon = rest.find("://");
        if (colon == std::string_view::npos || !isHttpScheme(rest.substr(0, colon))) {
            return std::nullopt;
        }
        rest = rest.substr(colon + 3);
        auto authorityEnd = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, authorityEnd);
        // An empty host, or user information marked by '@', makes the target a bad one.
        if (authority.empty() || authority.find('@') != std::string_view::npos) {
            return std::nullopt;
        }
        rest = authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    }
    // Only checks the escapes across path, query and anything after them. The decoded text is
    // dropped, so parse can decode each segment separately.
    if (!percentDecode(rest)) {
        return std::nullopt;
    }
    // Only an absolute-form target can reach here without a leading '/'; an empty remainder
    // becomes "/".
    if (rest.empty() || rest.front() != '/') {
        return "/" + std::string(rest);
    }
    return std::string(rest);
}

std::optional<RequestTarget> RequestTarget::parse(std::string_view target) {
    std::string_view path = target;
    std::string_view queryText;
    // Splits at the first '?', so any later '?' stays in the query text.
    if (auto mark = target.find('?'); mark != std::string_view::npos) {
        path = target.substr(0, mark);
        queryText = target.substr(mark + 1);
    }
    if (auto fragment = queryText.find('#'); fragment != std::string_view::npos) {
        queryText = queryText.substr(0, fragment);
    }
    if (path.empty() || path.front() != '/') {
        return std::nullopt;
    }
    RequestTarget result;
    // The root "/" alone, a trailing slash ("/a/") and a doubled slash ("//a") all produce an
    // empty piece and so give nothing.
    std::string_view rest = path.substr(1);
    while (true) {
        auto slash = rest.find('/');
        std::string_view piece = rest.substr(0, slash);
        if (piece.empty()) {
            return std::nullopt;
        }
        // Decoding after splitting keeps an encoded slash inside its segment: "/a%2Fb/c" gives
        // "a/b" and "c".
        auto decoded = percentDecode(piece);
        if (!decoded) {
            return std::nullopt;
        }
        result.segments.push_back(std::move(*decoded));
        if (slash == std::string_view::npos) {
            break;
        }
        rest = rest.substr(slash + 1);
    }
    while (!queryText.empty()) {
        auto amp = queryText.find('&');
        std::string_view pair = queryText.substr(0, amp);
        queryText = amp == std::string_view::npos ? std::string_view{} : queryText.substr(amp + 1);
        // Empty pairs, as from "a=1&&b=2", are skipped.
        if (pair.empty()) {
            continue;
        }
        auto equals = pair.find('=');
        auto name = percentDecode(pair.substr(0, equals));
        // A name with no '=' gets an empty value, and "a=b=c" gives name "a" with value "b=c".
        auto value = percentDecode(equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1));
        if (!name || !value) {
            return std::nullopt;
        }
        // try_emplace keeps the first value, so "a=1&a=2" gives a = "1".
        result.query.try_emplace(std::move(*name), std::move(*value));
    }
    return result;
}

}  // namespace norvanta::standin
