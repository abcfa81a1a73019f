/*
 * Checks and builds request address text byte by byte. isAcceptableURL scans the characters, then
 * tests the https prefix, then the host part, then counts '#'. The encoders write each byte
 * outside their allowed set as '%' and two upper-case hex digits. RequestPath appends literal
 * pieces as given, and segments through safePathSegment.
 */
#include "URLText.h"

#include <cctype>

namespace norvanta::client {

namespace {

// The 0x80 test keeps isalnum from counting letters above ASCII that a locale might accept, so
// only ASCII letters and digits pass.
bool isUnreserved(unsigned char c) {
    return (c < 0x80 && std::isalnum(c) != 0) || c == '-' || c == '.' || c == '_' || c == '~';
}

bool isSubDelimiter(unsigned char c) {
    switch (c) {
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=': return true;
    default: return false;
    }
}

bool isHex(unsigned char c) { return std::isxdigit(c) != 0; }

bool isURLCharacter(unsigned char c) {
    if (c >= 0x80) {
        return false;
    }
    return isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '/' || c == '?' || c == '#' || c == '[' ||
           c == ']' || c == '@' || c == '%';
}

// Only the text is lowered, so the prefix must already be lower case, as both callers' prefixes
// are.
bool startsWithCaseless(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

constexpr char hexDigits[] = "0123456789ABCDEF";

// The upper half of the byte comes first: a space (0x20) becomes "%20" and the byte 0xC3 becomes
// "%C3".
void appendEscaped(std::string& out, unsigned char c) {
    out += '%';
    out += hexDigits[c >> 4];
    out += hexDigits[c & 0x0F];
}

}  // namespace

bool isAcceptableURL(std::string_view url) {
    for (std::size_t i = 0; i < url.size(); ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!isURLCharacter(c)) {
            return false;
        }
        if (c == '%' && (i + 2 >= url.size() || !isHex(static_cast<unsigned char>(url[i + 1])) ||
                         !isHex(static_cast<unsigned char>(url[i + 2])))) {
            return false;
        }
    }
    if (!isSecureURL(url)) {
        return false;
    }
    const std::string_view rest = url.substr(8);
    const auto authorityEnd = rest.find_first_of("/?#");
    const auto authority = rest.substr(0, authorityEnd);
    const auto at = authority.rfind('@');
    const auto hostAndPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (hostAndPort.empty() || hostAndPort.front() == ':') {
        return false;
    }
    // More than one '#' is not a URL.
    const auto hash = url.find('#');
    return hash == std::string_view::npos || url.find('#', hash + 1) == std::string_view::npos;
}

bool isSecureURL(std::string_view url) { return startsWithCaseless(url, "https://"); }

bool isPlainHTTPURL(std::string_view url) { return startsWithCaseless(url, "http://"); }

std::string percentEncodePathSegment(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80 && isUnreserved(c)) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

std::optional<std::string> safePathSegment(std::string_view text) {
    if (text.empty() || text == "." || text == "..") {
        return std::nullopt;
    }
    return percentEncodePathSegment(text);
}

std::string percentEncodeQueryValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // Sub-delimiters, ':', '@', '/' and '?' stay as they are, and other bytes are escaped: "a
        // b#c" gives "a%20b%23c".
        const bool allowed =
            c < 0x80 && (isUnreserved(c) || isSubDelimiter(c) || c == ':' || c == '@' || c == '/' || c == '?');
        if (allowed) {
            out += ch;
        } else {
            appendEscaped(out, c);
        }
    }
    return out;
}

RequestPath& RequestPath::literal(std::string_view piece) & {
    text_ += piece;
    return *this;
}

// A refused segment adds no text, but later pieces are still appended. Nothing sets usable_ back
// to true.
RequestPath& RequestPath::segment(std::string_view text) & {
    if (auto encoded = safePathSegment(text)) {
        text_ += *encoded;
    } else {
        usable_ = false;
    }
    return *this;
}

}  // namespace norvanta::client
