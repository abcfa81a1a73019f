/*
 * Parses and formats date-times for the records layer. Cursor reads ASCII text strictly, readCivil
 * turns "YYYY-MM-DDThh:mm:ss" into a CivilTime, and secondsAsIfUtc maps that to epoch seconds.
 * readRfc3339 then shifts the result by the written offset, while readFixedLocal shifts it by the
 * offset of the environment's zone as ICU reports it. formatMediumDate formats through ICU's
 * medium date style, and formatRfc3339Utc builds UTC text with std::chrono alone. Each call that
 * needs a zone or locale reads platform::environment() afresh, so nothing is cached between calls.
 */
#include "records/DateFormats.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include <unicode/basictz.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "platform/Environment.h"

namespace norvanta::records {
namespace {

using std::chrono::days;
using std::chrono::nanoseconds;
using std::chrono::seconds;

// A cursor over ASCII text; every reader consumes only on success.
class Cursor {
public:
    explicit Cursor(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ == text_.size(); }

    bool literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // Exactly `count` ASCII digits.
    std::optional<int> digits(int count) {
        // The length check comes first so the loop never reads past text_, and pos_ moves only
        // after every digit passes, so a failed read consumes nothing.
        if (text_.size() - pos_ < static_cast<std::size_t>(count)) return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text_[pos_ + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') return std::nullopt;
            value = value * 10 + (c - '0');
        }
        pos_ += static_cast<std::size_t>(count);
        return value;
    }

    bool isDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
    // No bounds check: the caller must know a character is there, as readRfc3339 does by calling
    // isDigit first.
    char take() { return text_[pos_++]; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// A wall-clock reading with no zone attached.
struct CivilTime {
    int year, month, day, hour, minute, second;
};

// "YYYY-MM-DDThh:mm:ss" with every field in range and the date on the calendar.
std::optional<CivilTime> readCivil(Cursor& in) {
    CivilTime t{};
    auto y = in.digits(4);
    if (!y || !in.literal('-')) return std::nullopt;
    auto mo = in.digits(2);
    if (!mo || !in.literal('-')) return std::nullopt;
    auto d = in.digits(2);
    if (!d || !in.literal('T')) return std::nullopt;
    auto h = in.digits(2);
    if (!h || !in.literal(':')) return std::nullopt;
    auto mi = in.digits(2);
    if (!mi || !in.literal(':')) return std::nullopt;
    auto s = in.digits(2);
    if (!s) return std::nullopt;
    t = {*y, *mo, *d, *h, *mi, *s};
    // year_month_day::ok rejects month 00 or 13, day 00 and dates such as 30 February; four digits
    // give years 0000 to 9999, all within chrono's range. The second check stops at 59, which is
    // what rejects a leap second.
    const std::chrono::year_month_day date{std::chrono::year{t.year},
                                           std::chrono::month{static_cast<unsigned>(t.month)},
                                           std::chrono::day{static_cast<unsigned>(t.day)}};
    if (!date.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

// Seconds since the epoch of the civil time read as if it were UTC.
std::int64_t secondsAsIfUtc(const CivilTime& t) {
    const std::chrono::sys_days date{std::chrono::year{t.year} / std::chrono::month{static_cast<unsigned>(t.month)} /
                                     std::chrono::day{static_cast<unsigned>(t.day)}};
    // The day count is widened to 64 bits before the multiply; for example 1970-01-02T00:00:01
    // gives 1 * 86400 + 1 = 86401, and years before 1970 give negative values.
    return static_cast<std::int64_t>(date.time_since_epoch().count()) * 86400 + t.hour * 3600 + t.minute * 60 +
           t.second;
}

std::unique_ptr<icu::TimeZone> zoneFromEnvironment() {
    const std::string id = platform::environment().timeZoneId;
    // An unknown identifier gives ICU's "Etc/Unknown", which behaves as UTC.
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

}  // namespace

Instant instantOf(platform::WallTime time) {
    // floor rather than truncation keeps nanoseconds within 0 to 999'999'999 before the epoch:
    // half a second before it becomes seconds -1, nanoseconds 500'000'000.
    const auto whole = std::chrono::floor<seconds>(time);
    return Instant{static_cast<std::int64_t>(whole.time_since_epoch().count()),
                   static_cast<std::int32_t>(std::chrono::duration_cast<nanoseconds>(time - whole).count())};
}

double secondsBetween(Instant from, Instant to) {
    // The integer parts are subtracted before conversion, so the large seconds values do not lose
    // precision to the double.
    return static_cast<double>(to.seconds - from.seconds) +
           static_cast<double>(to.nanoseconds - from.nanoseconds) / 1e9;
}

std::optional<Instant> readRfc3339(std::string_view text, FractionalSeconds fraction) {
    Cursor in(text);
    const auto civil = readCivil(in);
    if (!civil) return std::nullopt;

    std::int64_t nanos = 0;
    if (fraction == FractionalSeconds::present) {
        if (!in.literal('.') || !in.isDigit()) return std::nullopt;
        // The first fraction digit is worth 100'000'000 ns, so ".25" gives 2 * 100'000'000 + 5 *
        // 10'000'000 = 250'000'000.
        std::int64_t scale = 100'000'000;
        while (in.isDigit()) {
            nanos += (in.take() - '0') * scale;
            scale /= 10;  // reaches 0 after nine digits; further digits add nothing
        }
    }

    int offsetSeconds = 0;
    if (!in.literal('Z')) {
        int sign = 0;
        if (in.literal('+')) {
            sign = 1;
        } else if (in.literal('-')) {
            sign = -1;
        } else {
            return std::nullopt;
        }
        auto h = in.digits(2);
        if (!h || !in.literal(':')) return std::nullopt;
        auto m = in.digits(2);
        if (!m || *h > 23 || *m > 59) return std::nullopt;
        // The offset is subtracted from the wall reading: 10:00+02:00 has offsetSeconds 7200 and
        // becomes 08:00 UTC.
        offsetSeconds = sign * (*h * 3600 + *m * 60);
    }
    // With the fraction absent, a "." after the seconds is left unread and fails here, which keeps
    // the two forms apart.
    if (!in.atEnd()) return std::nullopt;

    return Instant{secondsAsIfUtc(*civil) - offsetSeconds, static_cast<std::int32_t>(nanos)};
}

std::optional<Instant> readInternetDateTime(std::string_view text) {
    // A text without a fraction fails the first attempt at the missing "." and is then read by the
    // second.
    if (auto instant = readRfc3339(text, FractionalSeconds::present)) return instant;
    return readRfc3339(text, FractionalSeconds::absent);
}

std::optional<Instant> readFixedLocal(std::string_view text) {
    // Any non-ASCII character among the first 19 makes the prefix fail either way, so cutting at
    // 19 bytes decides the same as cutting at 19 characters.
    Cursor in(text.substr(0, 19));
    const auto civil = readCivil(in);
    if (!civil || !in.atEnd()) return std::nullopt;

    // The wall reading counted as if it were UTC is the local milliseconds value that ICU's offset
    // queries expect.
    const std::int64_t local = secondsAsIfUtc(*civil);
    const auto zone = zoneFromEnvironment();
    if (!zone) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    const UDate localMillis = static_cast<UDate>(local) * 1000.0;
    // Only BasicTimeZone lets the caller pick how gaps and repeats resolve; the fallback getOffset
    // takes local time without that choice.
    if (const auto* basic = dynamic_cast<const icu::BasicTimeZone*>(zone.get())) {
        basic->getOffsetFromLocal(localMillis, UCAL_TZ_LOCAL_FORMER, UCAL_TZ_LOCAL_LATTER, rawOffset, dstOffset,
                                  status);
    } else {
        zone->getOffset(localMillis, true, rawOffset, dstOffset, status);
    }
    if (U_FAILURE(status)) return std::nullopt;
    // ICU gives both offsets in milliseconds; for example a raw -5 h plus 1 h daylight is
    // -14'400'000 ms, so -14'400 s, and subtracting it moves the local time 4 hours later.
    const std::int64_t offsetSeconds = (static_cast<std::int64_t>(rawOffset) + dstOffset) / 1000;
    return Instant{local - offsetSeconds, 0};
}

std::string formatMediumDate(platform::WallTime instant) { return formatMediumDate(instantOf(instant)); }

std::string formatMediumDate(Instant instant) {
    const platform::Environment env = platform::environment();
    const icu::Locale locale = icu::Locale::createFromName(env.localeId.c_str());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    if (!format) return {};
    auto zone = zoneFromEnvironment();
    if (!zone) return {};
    // adoptTimeZone takes ownership of the zone, so it is released from the unique_ptr instead of
    // being deleted here.
    format->adoptTimeZone(zone.release());

    // The nanoseconds become a fraction of a millisecond, since UDate counts milliseconds as a
    // double.
    const UDate millis = static_cast<double>(instant.seconds) * 1000.0 + instant.nanoseconds / 1e6;
    icu::UnicodeString out;
    format->format(millis, out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

std::string formatRfc3339Utc(platform::WallTime instant) {
    const auto secs = std::chrono::floor<seconds>(instant);
    // Flooring to days gives instants before 1970 the earlier date and a non-negative time of day,
    // so hh_mm_ss always holds 0 to 86'399 seconds.
    const auto day = std::chrono::floor<days>(secs);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{secs - day};
    // The text "YYYY-MM-DDThh:mm:ssZ" is 20 characters, which fits with its terminator and leaves
    // room to spare.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return buffer;
}

}  // namespace norvanta::records
