/*
 * Tests how service timestamps are read and how instants are shown. It covers readRfc3339 with a
 * fraction either required or refused, readInternetDateTime accepting either form, readFixedLocal
 * reading a zone-less prefix in the device zone, and the two formatters. Cases that depend on the
 * device zone or locale install them through EnvironmentGuard for the test body, and its
 * destructor resets them so no zone carries over into the next test. Expected values are built
 * with chrono calendar helpers and converted through instantOf, or written as literal Instant
 * seconds and nanoseconds where the year lies outside what WallTime holds. Each parameterised
 * table names its generated tests after the case's name field.
 */
#include "records/DateFormats.h"

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "platform/Environment.h"

namespace norvanta::records {

// Lets GoogleTest print an Instant in failure messages. It sits in the Instant's namespace so
// argument-dependent lookup finds it, showing Instant{5, 1} as 5s+1ns.
void PrintTo(const Instant& instant, std::ostream* os) {
    *os << instant.seconds << "s+" << instant.nanoseconds << "ns";
}

namespace {

using namespace std::chrono;
using platform::WallTime;

// 2026-01-01T00:00:00Z, worked out independently of the code under test.
constexpr std::int64_t kNewYear2026 = 1767225600;

// Builds a WallTime s whole seconds from the epoch plus a sub-second part; epochSeconds(-1, 500ms)
// is half a second before the epoch.
WallTime epochSeconds(std::int64_t s, nanoseconds extra = nanoseconds{0}) {
    return WallTime{duration_cast<WallTime::duration>(seconds{s}) + extra};
}

// Builds a WallTime at midnight UTC of a calendar day plus a time of day, e.g. utc(day, 12h) for
// noon.
WallTime utc(sys_days day, seconds timeOfDay = seconds{0}) {
    return WallTime{duration_cast<WallTime::duration>(day.time_since_epoch() + timeOfDay)};
}

// Installs a locale and zone for as long as it lives and resets the environment on destruction.
// Each test that creates one leaves the default for the next, even when an assertion ends the test
// early.
class EnvironmentGuard {
public:
    EnvironmentGuard(std::string locale, std::string zone) {
        platform::installEnvironment({std::move(locale), std::move(zone)});
    }
    ~EnvironmentGuard() { platform::resetEnvironment(); }
};

// One readRfc3339 case. name becomes the test name, fraction says whether the text must or must
// not carry fractional seconds, and an empty expected means the text must be refused.
struct ParseCase {
    const char* name;
    const char* text;
    FractionalSeconds fraction;
    std::optional<Instant> expected;
};

// Prints only the input text in quotes, so a failing case shows what was parsed.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ReadRfc3339Table : public testing::TestWithParam<ParseCase> {};

TEST_P(ReadRfc3339Table, ReadsExactlyTheInternetDateTimeForm) {
    const auto& c = GetParam();
    // The zone of the device must not matter to a text that carries its own.
    EnvironmentGuard env("en_US", "Australia/Sydney");
    // Comparing optionals means a refused text must give nullopt and an accepted one the exact
    // seconds and nanoseconds.
    EXPECT_EQ(readRfc3339(c.text, c.fraction), c.expected) << c.text;
}

constexpr auto kWith = FractionalSeconds::present;
constexpr auto kWithout = FractionalSeconds::absent;
const WallTime kNewYear = epochSeconds(kNewYear2026);
// The same moment as kNewYear, as the Instant the readers return.
const Instant kNewYearInstant{kNewYear2026, 0};

// Turns a chrono-built expected time into an Instant so table rows can state calendar values
// instead of raw seconds.
Instant asInstant(WallTime time) { return instantOf(time); }

// Worked cases: 10:30:00+10:30 minus the offset is midnight UTC, and 19:00:00-05:00 plus five
// hours crosses into the next year at midnight. A tenth fraction digit is dropped, not rounded, so
// .1234567899 keeps 123456789 ns. Second 60 is refused, and the fraction flag must match the text
// either way. The years 2300 and 1600 still read, with their values given as literal seconds.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadRfc3339Table,
    testing::Values(
        ParseCase{"utc_without_fraction", "2026-01-01T00:00:00Z", kWithout, kNewYearInstant},
        ParseCase{"fraction_absent_but_required", "2026-01-01T00:00:00Z", kWith, std::nullopt},
        ParseCase{"fraction_present_but_forbidden", "2026-01-01T00:00:00.5Z", kWithout, std::nullopt},
        ParseCase{"one_fraction_digit", "2026-01-01T00:00:00.5Z", kWith,
                  asInstant(epochSeconds(kNewYear2026, milliseconds{500}))},
        ParseCase{"milliseconds", "2026-01-01T00:00:00.123Z", kWith,
                  asInstant(epochSeconds(kNewYear2026, milliseconds{123}))},
        ParseCase{"nanoseconds", "2026-01-01T00:00:00.123456789Z", kWith,
                  asInstant(epochSeconds(kNewYear2026, nanoseconds{123456789}))},
        ParseCase{"digits_past_nanoseconds_dropped", "2026-01-01T00:00:00.1234567899Z", kWith,
                  asInstant(epochSeconds(kNewYear2026, nanoseconds{123456789}))},
        ParseCase{"positive_offset", "2026-01-01T10:30:00+10:30", kWithout, kNewYearInstant},
        ParseCase{"negative_offset_crosses_year", "2025-12-31T19:00:00-05:00", kWithout, kNewYearInstant},
        ParseCase{"negative_zero_offset_is_utc", "2026-01-01T00:00:00-00:00", kWithout, kNewYearInstant},
        ParseCase{"offset_with_fraction", "2026-01-01T11:00:00.250+11:00", kWith,
                  asInstant(epochSeconds(kNewYear2026, milliseconds{250}))},
        ParseCase{"leap_day", "2024-02-29T12:00:00Z", kWithout, asInstant(utc(sys_days{2024y / February / 29}, 12h))},
        ParseCase{"leap_day_of_2000", "2000-02-29T00:00:00Z", kWithout,
                  asInstant(utc(sys_days{2000y / February / 29}))},
        ParseCase{"no_leap_day_in_2025", "2025-02-29T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"no_leap_day_in_2100", "2100-02-29T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"day_31_of_april", "2026-04-31T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"month_13", "2026-13-01T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"day_00", "2026-01-00T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"hour_24", "2026-01-01T24:00:00Z", kWithout, std::nullopt},
        ParseCase{"minute_60", "2026-01-01T00:60:00Z", kWithout, std::nullopt},
        ParseCase{"leap_second_refused", "2016-12-31T23:59:60Z", kWithout, std::nullopt},
        ParseCase{"lower_case_t", "2026-01-01t00:00:00Z", kWithout, std::nullopt},
        ParseCase{"lower_case_z", "2026-01-01T00:00:00z", kWithout, std::nullopt},
        ParseCase{"space_for_t", "2026-01-01 00:00:00Z", kWithout, std::nullopt},
        ParseCase{"no_zone", "2026-01-01T00:00:00", kWithout, std::nullopt},
        ParseCase{"no_zone_with_fraction", "2026-01-01T00:00:00.123456", kWith, std::nullopt},
        ParseCase{"offset_without_colon", "2026-01-01T10:00:00+1000", kWithout, std::nullopt},
        ParseCase{"offset_hours_only", "2026-01-01T10:00:00+10", kWithout, std::nullopt},
        ParseCase{"offset_hour_24", "2026-01-01T10:00:00+24:00", kWithout, std::nullopt},
        ParseCase{"offset_minute_60", "2026-01-01T10:00:00+10:60", kWithout, std::nullopt},
        ParseCase{"comma_decimal_mark", "2026-01-01T00:00:00,5Z", kWith, std::nullopt},
        ParseCase{"full_stop_without_digits", "2026-01-01T00:00:00.Z", kWith, std::nullopt},
        ParseCase{"short_month", "2026-1-01T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"date_only", "2026-01-01", kWithout, std::nullopt},
        ParseCase{"leading_space", " 2026-01-01T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"trailing_space", "2026-01-01T00:00:00Z ", kWithout, std::nullopt},
        ParseCase{"text_after_zone", "2026-01-01T00:00:00Zjunk", kWithout, std::nullopt},
        ParseCase{"empty", "", kWithout, std::nullopt}, ParseCase{"empty_with_fraction", "", kWith, std::nullopt},
        ParseCase{"non_ascii_digits", "\xd9\xa2\xd9\xa0\xd9\xa2\xd9\xa6-01-01T00:00:00Z", kWithout, std::nullopt},
        ParseCase{"latest_year_the_wall_clock_holds", "2262-01-01T00:00:00Z", kWithout,
                  asInstant(utc(sys_days{2262y / January / 1}))},
        // Seconds since the epoch worked out independently of the code under test.
        ParseCase{"year_beyond_the_wall_clock", "2300-01-01T00:00:00Z", kWithout, Instant{10413792000, 0}},
        ParseCase{"year_before_the_wall_clock", "1600-01-01T00:00:00Z", kWithout, Instant{-11676096000, 0}},
        ParseCase{"year_9999", "9999-12-31T23:59:59.999Z", kWith, Instant{253402300799, 999000000}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

// Every four-digit year reads as an instant, far outside the wall-clock type's range too.
TEST(ReadRfc3339, ReadsEveryFourDigitYear) {
    // Seconds since the epoch worked out independently of the code under test.
    EXPECT_EQ(readRfc3339("0001-01-01T00:00:00Z", kWithout), (Instant{-62135596800, 0}));
    // Year 0000 is accepted: 0000-03-01 lies 306 days (26438400 s) before 0001-01-01, the count of
    // days from March to December.
    EXPECT_EQ(readRfc3339("0000-03-01T00:00:00Z", kWithout), (Instant{-62162035200, 0}));
    // The +01:00 offset is subtracted: the result is one hour (3600 s) before the UTC value for
    // the same local midnight.
    EXPECT_EQ(readRfc3339("1600-01-01T00:00:00+01:00", kWithout), (Instant{-11676099600, 0}));
    // Three fraction digits become 999000000 nanoseconds at the top of the four-digit range.
    EXPECT_EQ(readRfc3339("9999-12-31T23:59:59.999Z", kWith), (Instant{253402300799, 999000000}));
    EXPECT_EQ(readRfc3339("2026-01-01T00:00:00Z", kWithout), (Instant{kNewYear2026, 0}));
    // A fraction is required here, so the fraction-less text fails even at the last second of
    // 9999.
    EXPECT_FALSE(readRfc3339("9999-12-31T23:59:59Z", kWith));
    // Year 1 is not divisible by 4, so it has no 29 February.
    EXPECT_FALSE(readRfc3339("0001-02-29T00:00:00Z", kWithout));
}

// readFixedLocal also returns an Instant for years the wall-clock type does not hold. With the
// zone set to UTC the local text is the UTC time, and the six fraction digits in the first case
// are ignored.
TEST(ReadFixedLocal, ReadsYearsBeforeTheWallClock) {
    EnvironmentGuard env("en_US", "UTC");
    EXPECT_EQ(readFixedLocal("0001-01-01T00:00:00.000000"), (Instant{-62135596800, 0}));
    EXPECT_EQ(readFixedLocal("9999-12-31T23:59:59"), (Instant{253402300799, 0}));
}

// Bytes that are not valid UTF-8 make both readers return nothing, whether they form the whole
// text or trail a complete timestamp.
TEST(ReadRfc3339, InvalidUtf8YieldsNothing) {
    EXPECT_FALSE(readRfc3339("\xff\xfe\x80", kWith));
    EXPECT_FALSE(readRfc3339("2026-01-01T00:00:00\xff", kWithout));
    EXPECT_FALSE(readInternetDateTime("\xff\xfe\x80"));
}

// The service's timestamps are read one way, with or without a fraction, over every four-digit
// year; the screens that colour a row and word its text both read them through it.
TEST(ReadInternetDateTime, ReadsBothFormsOverEveryYear) {
    // readInternetDateTime accepts a fraction or none, and a +00:00 offset as well as Z. Text
    // without a zone, or a full stop with no digits after it, gives nothing.
    const std::pair<const char*, std::optional<Instant>> table[] = {
        {"2026-01-01T00:00:00Z", kNewYearInstant},
        {"2026-01-01T00:00:00.250Z", Instant{kNewYear2026, 250000000}},
        {"0001-01-01T00:00:00Z", Instant{-62135596800, 0}},
        {"9999-12-31T23:59:59.5+00:00", Instant{253402300799, 500000000}},
        {"2026-01-01T00:00:00", std::nullopt},
        {"2026-01-01T00:00:00.Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : table) EXPECT_EQ(readInternetDateTime(text), expected) << text;
}

// Seconds are compared first and nanoseconds only break ties. With non-negative nanoseconds, a
// pre-epoch instant still sorts below the epoch.
TEST(Instant, OrdersBySecondsThenNanoseconds) {
    EXPECT_LT((Instant{-62135596800, 0}), (Instant{-1, 999999999}));
    EXPECT_LT((Instant{-1, 999999999}), (Instant{0, 0}));
    EXPECT_LT((Instant{5, 1}), (Instant{5, 2}));
    // Half a second before the epoch is held as -1 seconds plus 500000000 nanoseconds: the seconds
    // round down and the nanoseconds stay non-negative.
    EXPECT_EQ(instantOf(epochSeconds(-1, milliseconds{500})), (Instant{-1, 500000000}));
}

// A readFixedLocal case run under its own locale and zone. expected is a WallTime, converted with
// instantOf when compared, and an empty value means the text must be refused.
struct LocalCase {
    const char* name;
    const char* locale;
    const char* zone;
    const char* text;
    std::optional<WallTime> expected;
};

void PrintTo(const LocalCase& c, std::ostream* os) { *os << '"' << c.text << "\" in " << c.zone; }

class ReadFixedLocalTable : public testing::TestWithParam<LocalCase> {};

// readFixedLocal reads the first 19 characters, the length of 2026-01-01T00:00:00, as a time in
// the device zone. A fraction, a Z or any other text after them is ignored, and a shorter text
// fails.
TEST_P(ReadFixedLocalTable, ReadsTheFirst19CharactersInTheDeviceZone) {
    const auto& c = GetParam();
    EnvironmentGuard env(c.locale, c.zone);
    const auto parsed = readFixedLocal(c.text);
    // Presence is asserted first so the dereference below runs only when both sides hold a value.
    ASSERT_EQ(parsed.has_value(), c.expected.has_value()) << c.text;
    if (parsed) {
        EXPECT_EQ(*parsed, instantOf(*c.expected)) << c.text;
    }
}

// Sydney is UTC+11 in January and UTC+10 in July, so 11:00 and 10:00 local are both midnight UTC.
// New York at 19:00 on 31 December is UTC-5, which is also midnight UTC. An unknown zone name
// reads as UTC.
INSTANTIATE_TEST_SUITE_P(
    Table, ReadFixedLocalTable,
    testing::Values(
        LocalCase{"utc_zone", "en_US", "UTC", "2026-01-01T00:00:00", kNewYear},
        LocalCase{"sydney_summer_time", "en_US", "Australia/Sydney", "2026-01-01T11:00:00", kNewYear},
        LocalCase{"sydney_winter_time", "en_US", "Australia/Sydney", "2026-07-01T10:00:00",
                  utc(sys_days{2026y / July / 1})},
        LocalCase{"new_york", "en_US", "America/New_York", "2025-12-31T19:00:00", kNewYear},
        LocalCase{"six_fraction_digits_ignored", "en_US", "Australia/Sydney", "2026-01-01T11:00:00.123456", kNewYear},
        LocalCase{"zone_designator_ignored", "en_US", "Australia/Sydney", "2026-01-01T11:00:00Z", kNewYear},
        LocalCase{"anything_after_19_ignored", "en_US", "UTC", "2026-01-01T00:00:00 and more", kNewYear},
        LocalCase{"shorter_than_pattern", "en_US", "UTC", "2026-01-01T00:00", std::nullopt},
        LocalCase{"date_only", "en_US", "UTC", "2026-01-01", std::nullopt},
        LocalCase{"no_such_date", "en_US", "UTC", "2026-02-30T00:00:00", std::nullopt},
        LocalCase{"hour_24", "en_US", "UTC", "2026-01-01T24:00:00", std::nullopt},
        LocalCase{"lower_case_t", "en_US", "UTC", "2026-01-01t00:00:00", std::nullopt},
        LocalCase{"non_ascii_in_prefix", "en_US", "UTC", "2026-01-01T00:00:0\xc3\xa9", std::nullopt},
        LocalCase{"empty", "en_US", "UTC", "", std::nullopt},
        // Sydney moves 02:00 to 03:00 on 4 October 2026: 02:30 does not exist and reads as 03:30
        // daylight time, i.e. 02:30 standard time.
        LocalCase{"skipped_wall_time", "en_US", "Australia/Sydney", "2026-10-04T02:30:00",
                  utc(sys_days{2026y / October / 3}, 16h + 30min)},
        // Sydney moves 03:00 back to 02:00 on 5 April 2026: 02:30 happens twice; the later one is
        // standard time (+10).
        LocalCase{"repeated_wall_time", "en_US", "Australia/Sydney", "2026-04-05T02:30:00",
                  utc(sys_days{2026y / April / 4}, 16h + 30min)},
        // A Thai or Arabic device still reads the service's Gregorian, ASCII-digit text.
        LocalCase{"thai_locale_reads_gregorian_year", "th_TH", "Asia/Bangkok", "2026-01-01T07:00:00", kNewYear},
        LocalCase{"arabic_locale_reads_ascii_digits", "ar_EG", "Africa/Cairo", "2026-01-01T02:00:00", kNewYear},
        LocalCase{"unknown_zone_reads_as_utc", "en_US", "Nowhere/Atlantis", "2026-01-01T00:00:00", kNewYear}),
    [](const testing::TestParamInfo<LocalCase>& info) { return std::string(info.param.name); });

// A formatMediumDate case: an instant, the locale and zone to show it in, and the exact expected
// text.
struct MediumCase {
    const char* name;
    const char* locale;
    const char* zone;
    WallTime instant;
    const char* expected;
};

void PrintTo(const MediumCase& c, std::ostream* os) { *os << c.locale << ' ' << c.zone; }

class FormatMediumDate : public testing::TestWithParam<MediumCase> {};

// The date shown is the one in the installed zone, and its wording and order follow the installed
// locale.
TEST_P(FormatMediumDate, ShowsTheLocalDateInTheLocaleStyle) {
    const auto& c = GetParam();
    EnvironmentGuard env(c.locale, c.zone);
    EXPECT_EQ(formatMediumDate(c.instant), c.expected);
}

// New York is five hours behind UTC in January, so 03:00 UTC on 1 January is still 31 December
// there. en_GB and de_DE show the same instant day first, each in its own style.
INSTANTIATE_TEST_SUITE_P(Table, FormatMediumDate,
                         testing::Values(MediumCase{"en_us_utc", "en_US", "UTC", kNewYear, "Jan 1, 2026"},
                                         MediumCase{"time_of_day_not_shown", "en_US", "UTC",
                                                    utc(sys_days{2026y / January / 1}, 23h + 59min), "Jan 1, 2026"},
                                         // 14:00 UTC on New Year's Eve is already 1 January in Sydney.
                                         MediumCase{"sydney_is_a_day_ahead", "en_US", "Australia/Sydney",
                                                    utc(sys_days{2025y / December / 31}, 14h), "Jan 1, 2026"},
                                         MediumCase{"same_instant_in_utc", "en_US", "UTC",
                                                    utc(sys_days{2025y / December / 31}, 14h), "Dec 31, 2025"},
                                         MediumCase{"new_york_is_a_day_behind", "en_US", "America/New_York",
                                                    utc(sys_days{2026y / January / 1}, 3h), "Dec 31, 2025"},
                                         MediumCase{"british_order", "en_GB", "Europe/London", kNewYear, "1 Jan 2026"},
                                         MediumCase{"german_style", "de_DE", "Europe/Berlin", kNewYear, "01.01.2026"}),
                         [](const testing::TestParamInfo<MediumCase>& info) { return std::string(info.param.name); });

// Writes whole seconds with a Z suffix and no fraction.
TEST(FormatRfc3339Utc, WritesUtcToTheSecond) {
    EXPECT_EQ(formatRfc3339Utc(kNewYear), "2026-01-01T00:00:00Z");
    EXPECT_EQ(formatRfc3339Utc(utc(sys_days{2025y / March / 14}, 8h + 4min + 9s)), "2025-03-14T08:04:09Z");
    // The fraction is dropped, never rounded up into the next second.
    EXPECT_EQ(formatRfc3339Utc(epochSeconds(kNewYear2026, milliseconds{999})), "2026-01-01T00:00:00Z");
    // Before the epoch a fraction still rounds toward the past.
    EXPECT_EQ(formatRfc3339Utc(epochSeconds(-1, milliseconds{500})), "1969-12-31T23:59:59Z");
}

// The output depends only on the instant, not on the Sydney zone installed here. Since it has no
// fraction, it reads back with FractionalSeconds::absent to the same Instant.
TEST(FormatRfc3339Utc, IgnoresTheDeviceZoneAndReadsBack) {
    EnvironmentGuard env("en_US", "Australia/Sydney");
    const WallTime instant = utc(sys_days{2026y / June / 30}, 23h + 30min + 15s);
    const std::string text = formatRfc3339Utc(instant);
    EXPECT_EQ(text, "2026-06-30T23:30:15Z");
    EXPECT_EQ(readRfc3339(text, FractionalSeconds::absent), instantOf(instant));
}

}  // namespace
}  // namespace norvanta::records
