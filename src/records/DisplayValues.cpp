#include "records/DisplayValues.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "platform/Clock.h"
#include "records/DateFormats.h"

namespace norvanta::records {
namespace {

icu::UnicodeString fromUtf8(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// Unicode default case mapping: the root locale has no language-specific rules (no Turkish
// dotless i), so the result does not depend on the device's language.
icu::UnicodeString lower(icu::UnicodeString text) { return text.toLower(icu::Locale::getRoot()); }

icu::UnicodeString upper(icu::UnicodeString text) { return text.toUpper(icu::Locale::getRoot()); }

// The offsets at which each user-perceived character of `text` ends, in order.
std::vector<int32_t> clusterEnds(const icu::UnicodeString& text) {
    std::vector<int32_t> ends;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it) {
        // Without break data, fall back to code points rather than fail.
        for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
            ends.push_back(text.moveIndex32(i, 1));
        }
        return ends;
    }
    it->setText(text);
    it->first();
    for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
        ends.push_back(end);
    }
    return ends;
}

// Whether the code point draws nothing by itself: white space of every kind (the no-break and
// ideographic spaces too), control characters, default-ignorable code points (format characters
// such as direction marks, joiners, the zero-width space and the byte order mark, but also the
// Hangul fillers, the Mongolian vowel separator and the combining grapheme joiner), and the blank
// Braille pattern.
bool drawsNothing(UChar32 c) {
    constexpr UChar32 brailleBlank = 0x2800;
    if (c == brailleBlank || u_isUWhiteSpace(c)) return true;
    const int8_t type = u_charType(c);
    if (type == U_CONTROL_CHAR || type == U_FORMAT_CHAR) return true;
    return u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

bool isMark(UChar32 c) {
    const int8_t type = u_charType(c);
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

// Whether the user-perceived character `text[start, end)` shows anything a reader can see: it has
// a code point that draws by itself. Marks count only on such a base: a mark after a space, a
// filler or nothing at all sits on no letter.
bool isVisible(const icu::UnicodeString& text, int32_t start, int32_t end) {
    for (int32_t i = start; i < end; i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        if (!drawsNothing(c) && !isMark(c)) return true;
    }
    return false;
}

// The first `count` user-perceived characters of `text` that show something (fewer when the text
// has fewer).
icu::UnicodeString firstVisibleCharacters(const icu::UnicodeString& text, std::size_t count) {
    icu::UnicodeString chosen;
    std::size_t taken = 0;
    int32_t start = 0;
    for (int32_t end : clusterEnds(text)) {
        if (taken == count) break;
        if (isVisible(text, start, end)) {
            chosen.append(text, start, end - start);
            ++taken;
        }
        start = end;
    }
    return chosen;
}

// What an avatar shows for a name that holds characters of which none can be seen.
constexpr std::string_view kNoVisibleInitial = "?";

bool isWordSeparator(UChar32 c) {
    switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029: return true;
    default: return false;
    }
}

// Every word's first character upper-cased and the rest lower-cased; separators kept as they are.
icu::UnicodeString capitaliseWords(const icu::UnicodeString& text) {
    icu::UnicodeString out;
    int32_t wordStart = -1;
    int32_t firstEnd = -1;
    auto flushWord = [&](int32_t wordEnd) {
        if (wordStart < 0) return;
        out += upper(text.tempSubString(wordStart, firstEnd - wordStart));
        // The rest of the word is mapped as one piece so that context rules (final sigma) apply.
        out += lower(text.tempSubString(firstEnd, wordEnd - firstEnd));
        wordStart = -1;
    };
    int32_t start = 0;
    for (int32_t end : clusterEnds(text)) {
        if (isWordSeparator(text.char32At(start))) {
            flushWord(start);
            out += text.tempSubString(start, end - start);
        } else if (wordStart < 0) {
            wordStart = start;
            firstEnd = end;
        }
        start = end;
    }
    flushWord(text.length());
    return out;
}

struct DeviceKind {
    std::string_view type;
    std::string_view iconName;
    std::string_view platformName;
};

constexpr std::array<DeviceKind, 7> kDeviceKinds{{
    {"ios", "iphone", "iPhone"},
    {"android", "candybarphone", "Android"},
    {"windows", "desktopcomputer", "Windows"},
    {"mac", "laptopcomputer", "Mac"},
    {"macos", "laptopcomputer", "Mac"},
    {"chromeos", "laptopcomputer", "ChromeOS"},
    {"tablet", "ipad", "Tablet"},
}};

const DeviceKind* findDeviceKind(std::string_view deviceType) {
    const std::string lowered = toUtf8(lower(fromUtf8(deviceType)));
    for (const auto& kind : kDeviceKinds) {
        if (kind.type == lowered) return &kind;
    }
    return nullptr;
}

constexpr std::array<std::string_view, 20> kSecondLevelLabels{"com", "co", "org",  "net",  "edu", "gov", "ac",
                                                              "or",  "ne", "go",   "govt", "gob", "gub", "me",
                                                              "web", "in", "info", "biz",  "asn", "id"};

constexpr std::array<std::string_view, 40> kCountryLabels{"au", "uk", "nz", "br", "jp", "cn", "in", "za", "mx", "sg",
                                                          "hk", "my", "id", "ph", "th", "tw", "kr", "vn", "il", "tr",
                                                          "sa", "ae", "ar", "co", "pe", "ve", "cl", "ec", "uy", "py",
                                                          "bo", "ke", "tz", "ug", "ng", "eg", "pk", "bd", "np", "lk"};

template <std::size_t N>
bool contains(const std::array<std::string_view, N>& set, std::string_view label) {
    for (auto entry : set) {
        if (entry == label) return true;
    }
    return false;
}

// Splits at every `separator`, dropping empty pieces.
std::vector<std::string_view> splitNonEmpty(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string count(double value) {
    return std::to_string(static_cast<long long>(value));  // truncates toward zero
}

}  // namespace

std::string formatRelativeTime(std::string_view timestamp) {
    auto instant = readInternetDateTime(timestamp);
    if (!instant) instant = readFixedLocal(timestamp);
    if (!instant) return std::string(timestamp);

    const double interval = secondsBetween(*instant, instantOf(platform::clock().now()));
    if (interval < 60) return "Just now";
    if (interval < 3600) return count(interval / 60) + " min ago";
    if (interval < 86400) {
        const std::string n = count(interval / 3600);
        return n + " hour" + (n == "1" ? "" : "s") + " ago";
    }
    if (interval < 604800) {
        const std::string n = count(interval / 86400);
        return n + " day" + (n == "1" ? "" : "s") + " ago";
    }
    return formatMediumDate(*instant);
}

std::string presenceText(const std::optional<bool>& isOnline, bool isActive,
                         const std::optional<std::string>& lastSeenAt, const std::string& updatedAt) {
    const bool online = isOnline.has_value() ? *isOnline : isActive;
    if (online) return "Online now";
    return "Last seen " + formatRelativeTime(lastSeenAt.has_value() ? *lastSeenAt : updatedAt);
}

std::string deviceIconName(std::string_view deviceType) {
    if (const auto* kind = findDeviceKind(deviceType)) return std::string(kind->iconName);
    return "desktopcomputer";
}

std::string devicePlatformName(std::string_view deviceType) {
    if (const auto* kind = findDeviceKind(deviceType)) return std::string(kind->platformName);
    return toUtf8(capitaliseWords(fromUtf8(deviceType)));
}

std::string baseDomain(std::string_view domain) {
    const std::string lowered = toUtf8(lower(fromUtf8(domain)));
    const auto labels = splitNonEmpty(lowered, '.');
    const std::size_t n = labels.size();
    if (n < 2) return std::string(domain);
    std::size_t keep = 2;
    if (n >= 3 && contains(kSecondLevelLabels, labels[n - 2]) && contains(kCountryLabels, labels[n - 1])) {
        keep = 3;
    }
    std::string result;
    for (std::size_t i = n - keep; i < n; ++i) {
        if (!result.empty()) result += '.';
        result += labels[i];
    }
    return result;
}

std::string initials(std::string_view displayName) {
    std::vector<icu::UnicodeString> firsts;
    for (const auto word : splitNonEmpty(displayName, ' ')) {
        auto first = firstVisibleCharacters(fromUtf8(word), 1);
        if (!first.isEmpty()) firsts.push_back(std::move(first));
    }
    if (firsts.size() < 2) {
        const icu::UnicodeString firstTwo = firstVisibleCharacters(fromUtf8(displayName), 2);
        if (firstTwo.isEmpty() && !displayName.empty()) return std::string(kNoVisibleInitial);
        return toUtf8(upper(firstTwo));
    }
    return toUtf8(upper(firsts[0] + firsts[1]));
}

std::string initial(std::string_view name) {
    const icu::UnicodeString first = firstVisibleCharacters(fromUtf8(name), 1);
    if (first.isEmpty() && !name.empty()) return std::string(kNoVisibleInitial);
    return toUtf8(upper(first));
}

bool hasVisibleCharacter(std::string_view text) { return !firstVisibleCharacters(fromUtf8(text), 1).isEmpty(); }

std::string trimmedName(std::string_view typed) {
    const icu::UnicodeString text = fromUtf8(typed);
    int32_t first = -1;
    int32_t last = 0;
    int32_t start = 0;
    for (int32_t end : clusterEnds(text)) {
        if (isVisible(text, start, end)) {
            if (first < 0) first = start;
            last = end;
        }
        start = end;
    }
    if (first < 0) return {};
    return toUtf8(text.tempSubString(first, last - first));
}

std::string isolated(std::string_view outsideText) {
    constexpr UChar32 firstStrongIsolate = 0x2068;
    constexpr UChar32 popDirectionalIsolate = 0x2069;
    const icu::UnicodeString text = fromUtf8(outsideText);
    icu::UnicodeString out;
    out.append(firstStrongIsolate);
    // Isolates the text opened in the current paragraph and has not closed yet.
    int32_t open = 0;
    auto close = [&] {
        for (; open > 0; --open) out.append(popDirectionalIsolate);
        out.append(popDirectionalIsolate);
    };
    bool inBreak = false;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        const UCharDirection direction = u_charDirection(c);
        if (direction == U_BLOCK_SEPARATOR) {
            // A run of breaks (CR LF among them) stands between two wrapped paragraphs.
            if (!inBreak) close();
            inBreak = true;
            out.append(c);
            continue;
        }
        if (inBreak) {
            out.append(firstStrongIsolate);
            inBreak = false;
        }
        if (direction == U_POP_DIRECTIONAL_ISOLATE) {
            if (open == 0) continue;
            --open;
        } else if (direction == U_LEFT_TO_RIGHT_ISOLATE || direction == U_RIGHT_TO_LEFT_ISOLATE ||
                   direction == U_FIRST_STRONG_ISOLATE) {
            ++open;
        }
        out.append(c);
    }
    if (inBreak) out.append(firstStrongIsolate);
    close();
    return toUtf8(out);
}

namespace {

// The text with each run of line breaks and other control characters replaced by `replacement`
// (nothing when it is empty).
std::string withoutBreaks(std::string_view outsideText, const icu::UnicodeString& replacement) {
    const icu::UnicodeString text = fromUtf8(outsideText);
    icu::UnicodeString out;
    bool inRun = false;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        const int8_t type = u_charType(c);
        if (type == U_CONTROL_CHAR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR) {
            if (!inRun) out.append(replacement);
            inRun = true;
            continue;
        }
        inRun = false;
        out.append(c);
    }
    return toUtf8(out);
}

}  // namespace

std::string oneLine(std::string_view outsideText) { return withoutBreaks(outsideText, icu::UnicodeString(UChar32{' '})); }

std::string codeLine(std::string_view outsideText) { return withoutBreaks(outsideText, icu::UnicodeString()); }

std::string shownName(std::string_view outsideName) {
    if (outsideName.empty() || hasVisibleCharacter(outsideName)) return oneLine(outsideName);
    // Written out, two such names still read differently where their avatars look alike; first,
    // so that a row too narrow for the whole text still shows what tells them apart.
    constexpr int kListed = 8;
    const icu::UnicodeString text = fromUtf8(outsideName);
    std::string codePoints;
    int listed = 0;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1), ++listed) {
        if (listed == kListed) {
            codePoints += " \u2026";
            break;
        }
        char hex[16];
        std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(text.char32At(i)));
        codePoints += (listed > 0 ? " " : "") + std::string(hex);
    }
    return codePoints + " (" + std::string(kInvisibleNameText) + ")";
}

std::string invitationTimeRemaining(std::string_view expiresAt) {
    const auto instant = readInternetDateTime(expiresAt);
    if (!instant) return "Unknown";

    const double remaining = secondsBetween(instantOf(platform::clock().now()), *instant);
    if (remaining <= 0) return std::string(invitationExpiredText);
    const double hours = std::trunc(remaining / 3600);
    const double minutes = std::trunc(std::fmod(remaining, 3600) / 60);
    if (hours < 1) return count(minutes) + "m";
    return count(hours) + "h " + count(minutes) + "m";
}

}  // namespace norvanta::records
