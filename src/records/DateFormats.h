#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace norvanta::records {

// Whether an internet date-time carries a fractional part of the seconds. The two forms are
// separate parsers: a text with a fraction never reads as the form without one, and the reverse.
enum class FractionalSeconds { present, absent };

// Reads an RFC 3339 internet date-time, strictly:
//   YYYY-MM-DD "T" hh:mm:ss [ "." 1*DIGIT ] ( "Z" / ("+" / "-") hh:mm )
// with exactly that many digits, and the fraction present or absent as `fraction` says.
//   - "T" and "Z" must be upper case. RFC 3339 lets a profile demand that, and every service
//     timestamp we see uses it; a lower-case letter fails the read.
//   - A leap second (ss = 60) fails the read: the wall clock has no such second to map it to,
//     and a reader that silently moved it would show a time nobody sent.
//   - The calendar date must exist (no 30 February); hours 00-23, minutes and offset minutes
//     00-59, offset hours 00-23. "-00:00" reads as UTC.
//   - Fraction digits beyond nanoseconds are read and dropped.
//   - No surrounding white space, no comma as decimal mark, nothing after the zone.
//   - An instant that the wall-clock type cannot hold (before 1677 or after 2262) fails.
// Never throws; any other text gives nothing.
std::optional<platform::WallTime> parseRfc3339(std::string_view text, FractionalSeconds fraction);

// Reads the first 19 characters of `text` (all of it when shorter) as "yyyy-MM-dd'T'HH:mm:ss"
// local time in the environment's time zone (platform::environment().timeZoneId). The digits
// are ASCII and the calendar Gregorian whatever the locale, so a Thai or Arabic locale reads the
// same instant as an English one. A wall time skipped by a daylight-saving change reads as if
// the clock had not yet been moved (02:30 in a gap becomes 03:30 daylight time); a repeated wall
// time reads as its later occurrence. Never throws.
std::optional<platform::WallTime> parseFixedLocal(std::string_view text);

// The date of `instant`, without a time of day, in the medium style of the environment's locale
// and time zone (en_US: "Jan 1, 2026"). Never throws; an ICU failure yields an empty text.
std::string formatMediumDate(platform::WallTime instant);

// `instant` in UTC as an RFC 3339 text without fractional seconds ("2025-03-14T08:04:09Z");
// a fraction of a second is dropped (rounded toward the past).
std::string formatRfc3339Utc(platform::WallTime instant);

}  // namespace norvanta::records
