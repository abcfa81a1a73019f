#pragma once

#include <optional>
#include <string>
#include <string_view>

// Values that screens show in place of raw record fields. They are computed on demand, never
// stored and never written to JSON. None of them fails: any input, empty, malformed or not valid
// UTF-8 (read with U+FFFD in place of bad bytes), yields a text. "Character" means a
// user-perceived character (grapheme cluster); case mapping is Unicode's default, the same in
// every language. The current time, locale and time zone come from the platform layer.

namespace norvanta::records {

// "Just now", "N min ago", "N hour(s) ago", "N day(s) ago", or the medium date for a week or
// more. The timestamp is read as an RFC 3339 date-time with a fraction of a second, then
// without one, then as the zoneless local "yyyy-MM-dd'T'HH:mm:ss" of its first 19 characters;
// a text none of them reads comes back unchanged.
std::string formatRelativeTime(std::string_view timestamp);

// "Online now" for an online device (isOnline true, or isOnline absent and isActive true);
// otherwise "Last seen " and the relative time of lastSeenAt when present (even empty),
// else of updatedAt.
std::string presenceText(const std::optional<bool>& isOnline, bool isActive,
                         const std::optional<std::string>& lastSeenAt, const std::string& updatedAt);

// The system symbol name for a device type (case-insensitive); "desktopcomputer" by default.
std::string deviceIconName(std::string_view deviceType);

// The platform name for a device type (case-insensitive); an unknown type is shown as stored,
// capitalised word by word.
std::string devicePlatformName(std::string_view deviceType);

// The registrable part of a queried name: its last two labels, or three under a listed
// second-level label of a listed country ("bbc.co.uk"). Lower-cased; a name of fewer than two
// labels comes back exactly as stored.
std::string baseDomain(std::string_view domain);

// "Visible" below: a user-perceived character that shows something. White space of every kind,
// control characters, default-ignorable code points (direction marks and overrides, isolates,
// joiners, the zero-width space, the byte order mark, the Hangul fillers, the Mongolian vowel
// separator, the combining grapheme joiner …) and the blank Braille pattern draw nothing, and
// marks draw only on a letter that draws: a character made only of these is no character to show.

// The upper-cased first visible characters of the first two space-separated words, or the first
// two visible characters of the name when it has fewer than two words with one. A name that holds
// characters but no visible one gives "?", so that its avatar is never blank; an empty name gives
// an empty text.
std::string initials(std::string_view displayName);

// The first visible character of a name upper-cased; "?" for a name with characters but no
// visible one, empty for an empty name.
std::string initial(std::string_view name);

// Whether the text holds a visible character.
bool hasVisibleCharacter(std::string_view text);

// A name as a person typed it, made ready to send: the characters that draw nothing at its start
// and end (spaces of every kind, line breaks, fillers, invisible format characters …) taken off,
// so that " Mia" is sent as "Mia"; what lies between is kept as typed. Empty when nothing visible
// was typed.
std::string trimmedName(std::string_view typed);

// A name from outside as a screen shows it on one line: oneLine(name); or, for a name that holds
// characters but no visible one, the code points it is made of (the first eight, then "…") and
// `kInvisibleNameText`, "U+3164 U+200B (invisible name)", so that such a row never reads empty and
// two such names read differently even where the row elides.
std::string shownName(std::string_view outsideName);
inline constexpr std::string_view kInvisibleNameText = "invisible name";

// Text from outside (a name, a domain, an address) made ready for placing inside one of the
// application's own sentences: wrapped in a first-strong isolate (U+2068) and its pop (U+2069), so
// that the text's writing direction, and any direction mark or override it carries, stays inside
// it and cannot turn the sentence around. A pop in the text without its opening is dropped and an
// isolate the text leaves open is closed, since either would end the wrapper early or late; a
// paragraph break ends every isolate, so each paragraph of the text is wrapped on its own.
std::string isolated(std::string_view outsideText);

// A name from outside made ready for one line: each run of line breaks (CR, LF, CR LF, the line
// and paragraph separators) and other control characters (tabs, the rest of C0 and C1, DEL) becomes
// one space, so that a name never takes a second line nor draws a box for a character it cannot
// show. Everything else, direction marks included, is kept as it is.
std::string oneLine(std::string_view outsideText);

// A code or an address from outside made ready for one line of characters: line breaks and other
// control characters (the ones oneLine turns into spaces) are dropped, since a code has no words
// for a space to stand between, and a break would make its box lines taller than the code.
std::string codeLine(std::string_view outsideText);

// The time left before an RFC 3339 expiry: "Nm", "Nh Mm", `invitationExpiredText` once it has
// passed, or "Unknown" when the text is not an RFC 3339 date-time.
std::string invitationTimeRemaining(std::string_view expiresAt);
inline constexpr std::string_view invitationExpiredText = "Expired";

}  // namespace norvanta::records
