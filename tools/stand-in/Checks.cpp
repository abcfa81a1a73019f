/*
 * Trims, lowers and counts client texts, and checks them against the stored-text rules. Each check
 * returns the message to send back, or nothing when the text passes. Trimming and lowering touch
 * only ASCII, and character counts go by UTF-8 lead bytes. The last two helpers tell whether a
 * text is an IPv4 or IPv6 address and read a whole text as a non-negative integer.
 */
#include "Checks.h"

#include <arpa/inet.h>

#include <algorithm>
#include <charconv>

namespace norvanta::standin {

std::string trimmed(std::string_view text) {
    // Only these four ASCII whitespace characters are removed; other Unicode spaces stay in the
    // text.
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // Only bytes A to Z change, so the bytes of multibyte UTF-8 sequences stay as they were.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

std::size_t characterCount(std::string_view text) {
    // Counts every byte that is not a continuation byte (10xxxxxx); for example "café" is 5 bytes,
    // but é's second byte 0xA9 masks to 0x80, so the count is 4.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::optional<std::string> lengthProblem(std::string_view field, std::string_view text, std::size_t limit) {
    if (characterCount(text) > limit) {
        return std::string(field) + " must be at most " + std::to_string(limit) + " characters";
    }
    return std::nullopt;
}

std::optional<std::string> emailProblem(std::string_view email) {
    // Only asks for a non-empty text with an '@' and a limit in bytes, not characters, so "a@"
    // passes.
    if (email.empty() || email.find('@') == std::string_view::npos || email.size() > limits::email) {
        return "A valid email address is required";
    }
    return std::nullopt;
}

std::optional<std::string> passwordProblem(std::string_view password) {
    // The minimum of 6 is checked first; only then the upper bound of limits::password.
    if (characterCount(password) < 6) {
        return "Password must be at least 6 characters";
    }
    return lengthProblem("Password", password, limits::password);
}

std::optional<std::string> birthYearProblem(const std::optional<std::int64_t>& year, platform::WallTime now) {
    auto days = std::chrono::floor<std::chrono::days>(now);
    // Calendar year of `now`; an absent year passes, and 1900 and the current year are both
    // allowed.
    auto thisYear = static_cast<int>(std::chrono::year_month_day(days).year());
    if (year && (*year < 1900 || *year > thisYear)) {
        return "Invalid birth year";
    }
    return std::nullopt;
}

bool isIPAddress(const std::string& text) {
    // Big enough for either address family; the parsed bytes are thrown away.
    unsigned char buffer[sizeof(struct in6_addr)];
    return inet_pton(AF_INET, text.c_str(), buffer) == 1 || inet_pton(AF_INET6, text.c_str(), buffer) == 1;
}

std::optional<std::int64_t> nonNegativeInteger(const std::string& text) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, a leading '+' or space, trailing characters and values past int64 range;
    // "-0" still reads as 0.
    if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
        return std::nullopt;
    }
    return value;
}

}  // namespace norvanta::standin
