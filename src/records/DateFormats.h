#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace norvanta::records {

// A point in time as whole seconds since the epoch and the nanoseconds past them. Unlike the
// wall-clock type (whose nanosecond count spans only about 1677 to 2262) it holds every
// date-time that four year digits can name, so "0001-01-01T00:00:00Z" or an expiry in 9999 is
// still a point in time for display.
struct Instant {
    std::int64_t seconds = 0;
    std::int32_t nanoseconds = 0;  // 0 to 999'999'999

    friend auto operator<=>(const Instant&, const Instant&) = default;
};

Instant instantOf(platform::WallTime time);

// Seconds from `from` to `to`, negative when `to` is earlier. In floating point: the span of ten
// thousand years in nanoseconds does not fit 64 bits.
double secondsBetween(Instant from, Instant to);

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
// Never throws; any other text gives nothing.
std::optional<Instant> readRfc3339(std::string_view text, FractionalSeconds fraction);

// A timestamp of the service: readRfc3339 with a fraction of a second, then without one. Every
// screen reads the service's date-times through this one reader, so that an expiry in 0001 or
// 9999 is expired or pending alike on the row that colours it and in the text beside it.
std::optional<Instant> readInternetDateTime(std::string_view text);

// Reads the first 19 characters of `text` (all of it when shorter) as "yyyy-MM-dd'T'HH:mm:ss"
// local time in the environment's time zone (platform::environment().timeZoneId). The digits
// are ASCII and the calendar Gregorian whatever the locale, so a Thai or Arabic locale reads the
// same instant as an English one. A wall time skipped by a daylight-saving change reads as if
// the clock had not yet been moved (02:30 in a gap becomes 03:30 daylight time); a repeated wall
// time reads as its later occurrence. Never throws.
std::optional<Instant> readFixedLocal(std::string_view text);

// The date of `instant`, without a time of day, in the medium style of the environment's locale
// and time zone (en_US: "Jan 1, 2026"). Never throws; an ICU failure yields an empty text.
std::string formatMediumDate(Instant instant);
std::string formatMediumDate(platform::WallTime instant);

// `instant` in UTC as an RFC 3339 text without fractional seconds ("2025-03-14T08:04:09Z");
// a fraction of a second is dropped (rounded toward the past).
std::string formatRfc3339Utc(platform::WallTime instant);

}  // namespace norvanta::records
