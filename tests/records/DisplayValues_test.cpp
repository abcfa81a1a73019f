/*
 * Tests the record display helpers against a frozen instant, in the Sydney time zone, under an
 * English (US) locale. The helpers cover relative times, presence lines, device icons and platform
 * names, base domains, initials, name trimming and showing, bidirectional isolation and invitation
 * countdowns. DisplayValuesTest installs FixedClock and the environment in SetUp and removes both
 * in TearDown, so every expectation is computed from kNow, including those of tests that swap the
 * environment part way through. Most suites are parameter tables of TextCase rows named through
 * caseName. readsInOrder runs ICU's bidirectional algorithm to show that isolated output cannot
 * reorder the sentence around it.
 */
#include "records/DisplayValues.h"

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/ubidi.h>
#include <unicode/unistr.h>

#include "platform/Clock.h"
#include "platform/Environment.h"

namespace norvanta::records {
namespace {

using namespace std::chrono;
using platform::WallTime;

// 2026-03-15T12:00:00Z: 23:00 in Sydney (daylight time, +11).
const WallTime kNow{duration_cast<WallTime::duration>((sys_days{2026y / March / 15} + 12h).time_since_epoch())};

// A Clock frozen at one wall-clock instant, so the code under test measures every age and every
// time left from the same point, however long the test takes.
class FixedClock final : public platform::Clock {
public:
    // Stores the instant; nothing changes it afterwards.
    explicit FixedClock(WallTime now) : now_(now) {}
    // Every call returns the same instant, so two reads within one formatting call see no time
    // pass.
    WallTime now() const override { return now_; }
    // Returns a value-initialised monotonic time, because these tests depend only on wall time.
    platform::MonotonicTime monotonicNow() const override { return {}; }
    // Sleeping does nothing and returns at once, and now() still reports the same instant
    // afterwards.
    void sleepFor(platform::Seconds) override {}

private:
    WallTime now_;
};

// Every test runs at a fixed instant, in Sydney, with an English (US) locale.
class DisplayValuesTest : public testing::Test {
protected:
    // Runs before each test. The relative-time and countdown expectations below assume both of
    // these installs: the clock by address, and the environment as locale then zone.
    void SetUp() override {
        // Only a pointer is handed over, and the fixture owns clock_, so TearDown must install
        // nullptr before the fixture and its clock are destroyed.
        platform::installClock(&clock_);
        platform::installEnvironment({"en_US", "Australia/Sydney"});
    }
    // Runs after each test, even one whose expectations failed.
    void TearDown() override {
        platform::installClock(nullptr);
        // Also discards an environment that a test installed itself, so the next test starts from
        // SetUp's settings again.
        platform::resetEnvironment();
    }

private:
    // Built from kNow: 12:00 UTC, as the fixture's comment notes 23:00 in Sydney. Every table
    // below is written relative to that instant.
    FixedClock clock_{kNow};
};

// One table row: a function's input text and the exact string expected back.
struct TextCase {
    // Becomes the test's name suffix through caseName, so it must be unique within its
    // instantiation and made only of letters, digits and underscores, as GoogleTest requires.
    const char* name;
    const char* input;
    const char* expected;
};

// Name generator passed to the TextCase instantiations, so a failing row is reported by its case
// name and not by its index.
std::string caseName(const testing::TestParamInfo<TextCase>& info) { return info.param.name; }
// GoogleTest finds this overload by argument-dependent lookup and uses it to print the parameter
// in failure output; only the input is shown, in quotes.
void PrintTo(const TextCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

// ---- formatRelativeTime ---------------------------------------------------------------------

class FormatRelativeTime : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

// Streaming the input adds it to the failure message, which helps when the case name alone does
// not show the bytes.
TEST_P(FormatRelativeTime, Table) {
    EXPECT_EQ(formatRelativeTime(GetParam().input), GetParam().expected) << GetParam().input;
}

// Each row sits on a boundary measured back from kNow: less than 60 s is "Just now", then whole
// minutes below 3600 s, hours (floored) below 86400 s, days below 604800 s, and a medium date in
// the device zone from there on. For example, 10:00:01Z is 7199 s old, which floors to "1 hour
// ago". Any instant after kNow, even in year 9999, reads "Just now".
INSTANTIATE_TEST_SUITE_P(
    Thresholds, FormatRelativeTime,
    testing::Values(TextCase{"s59_9_just_now", "2026-03-15T11:59:00.100Z", "Just now"},
                    TextCase{"s60_one_minute", "2026-03-15T11:59:00Z", "1 min ago"},
                    TextCase{"s60_001_milliseconds_form", "2026-03-15T11:58:59.999Z", "1 min ago"},
                    TextCase{"s3599_59_minutes", "2026-03-15T11:00:01Z", "59 min ago"},
                    TextCase{"s3600_one_hour", "2026-03-15T11:00:00Z", "1 hour ago"},
                    TextCase{"s7199_still_one_hour", "2026-03-15T10:00:01Z", "1 hour ago"},
                    TextCase{"s7200_two_hours", "2026-03-15T10:00:00Z", "2 hours ago"},
                    TextCase{"s86399_23_hours", "2026-03-14T12:00:01Z", "23 hours ago"},
                    TextCase{"s86400_one_day", "2026-03-14T12:00:00Z", "1 day ago"},
                    TextCase{"s172800_two_days", "2026-03-13T12:00:00Z", "2 days ago"},
                    TextCase{"s604799_six_days", "2026-03-08T12:00:01Z", "6 days ago"},
                    // 2026-03-08T12:00Z is 23:00 on 8 March in Sydney.
                    TextCase{"s604800_medium_date", "2026-03-08T12:00:00Z", "Mar 8, 2026"},
                    // 13:30Z on 1 March is already 2 March in Sydney: the date shown is the local one.
                    TextCase{"medium_date_in_device_zone", "2026-03-01T13:30:00Z", "Mar 2, 2026"},
                    TextCase{"long_ago", "2019-07-04T09:00:00.000Z", "Jul 4, 2019"},
                    // Instants that the wall-clock type cannot hold are still points in time.
                    TextCase{"before_1677_medium_date", "1600-06-15T12:00:00Z", "Jun 15, 1600"},
                    // A service's zero time; before 1582 the calendar shown is the Julian one, as the
                    // platform's date formatting does.
                    TextCase{"year_one_zero_time_medium_date", "0001-01-01T00:00:00Z", "Jan 3, 1"},
                    TextCase{"year_9999_ahead", "9999-12-31T23:59:59.999Z", "Just now"},
                    TextCase{"now_exactly", "2026-03-15T12:00:00Z", "Just now"},
                    TextCase{"ten_minutes_ahead", "2026-03-15T12:10:00Z", "Just now"},
                    TextCase{"a_year_ahead", "2027-03-15T12:00:00Z", "Just now"}),
    caseName);

// Three accepted forms: an offset with a fraction (A), an offset (B), and no zone at all (C). For
// example, 08:00-03:00 is 11:00Z, one hour before kNow. With the out-of-range offset, 11:00 Sydney
// time is 00:00Z, which is 12 hours old.
INSTANTIATE_TEST_SUITE_P(
    Forms, FormatRelativeTime,
    testing::Values(TextCase{"form_a_offset_and_milliseconds", "2026-03-15T22:00:00.000+11:00", "1 hour ago"},
                    TextCase{"form_b_negative_offset", "2026-03-15T08:00:00-03:00", "1 hour ago"},
                    // Without a zone the first 19 characters are Sydney time: 22:00 there is 11:00Z.
                    TextCase{"form_c_six_fraction_digits", "2026-03-15T22:00:00.123456", "1 hour ago"},
                    TextCase{"form_c_plain", "2026-03-15T21:00:00", "2 hours ago"},
                    TextCase{"form_c_before_1677", "1600-06-15T12:00:00", "Jun 15, 1600"},
                    // An offset out of range fails A and B; C then reads the first 19 characters as local.
                    TextCase{"bad_offset_falls_back_to_local", "2026-03-15T11:00:00+25:00", "12 hours ago"}),
    caseName);

// Text that is not read as an instant comes back byte for byte, even when empty or invalid UTF-8.
// The rows show what is rejected: a date alone, a space separator, an impossible day and
// lower-case letters.
INSTANTIATE_TEST_SUITE_P(Unparseable, FormatRelativeTime,
                         testing::Values(TextCase{"empty", "", ""}, TextCase{"words", "yesterday", "yesterday"},
                                         TextCase{"date_only", "2026-03-15", "2026-03-15"},
                                         TextCase{"space_separator", "2026-03-15 11:00:00Z", "2026-03-15 11:00:00Z"},
                                         TextCase{"no_such_date", "2026-02-30T10:00:00Z", "2026-02-30T10:00:00Z"},
                                         TextCase{"lower_case_letters", "2026-03-15t11:00:00z", "2026-03-15t11:00:00z"},
                                         TextCase{"invalid_utf8", "\xff\xfe", "\xff\xfe"}),
                         caseName);

// The environment is replaced in the middle of the test, and TearDown restores it for the tests
// that follow.
TEST_F(DisplayValuesTest, RelativeTimeFollowsTheDeviceZone) {
    // The same zoneless text is an hour old in Sydney and eleven hours in the future in UTC.
    EXPECT_EQ(formatRelativeTime("2026-03-15T22:00:00"), "1 hour ago");
    // Takes effect on the next call, with no new SetUp. This shows that the helpers read the zone
    // from the installed environment on every call.
    platform::installEnvironment({"en_US", "UTC"});
    // Read as UTC, the same text lies after kNow, and any instant after kNow is "Just now".
    EXPECT_EQ(formatRelativeTime("2026-03-15T22:00:00"), "Just now");
    // A week-old instant near midnight UTC shows UTC's date now.
    EXPECT_EQ(formatRelativeTime("2026-03-01T13:30:00Z"), "Mar 1, 2026");
}

// ---- presenceText ---------------------------------------------------------------------------

struct PresenceCase {
    const char* name;
    // When set, this flag alone decides online or offline; when it is empty, isActive decides, as
    // the first four rows show.
    std::optional<bool> isOnline;
    bool isActive;
    // When present, even as an empty string, this is the time shown; only when it is absent is
    // updatedAt used.
    std::optional<std::string> lastSeenAt;
    std::string updatedAt;
    // Exact expected line, "Online now" or "Last seen " followed by formatRelativeTime's output.
    const char* expected;
};

// Prints only the case name, so failure output does not have to render the optional fields.
void PrintTo(const PresenceCase& c, std::ostream* os) { *os << c.name; }

class PresenceText : public DisplayValuesTest, public testing::WithParamInterface<PresenceCase> {};

TEST_P(PresenceText, Table) {
    const auto& c = GetParam();
    // Passes all four row fields in declaration order.
    EXPECT_EQ(presenceText(c.isOnline, c.isActive, c.lastSeenAt, c.updatedAt), c.expected);
}

// Two days before kNow, so a fallback to updatedAt reads "2 days ago".
const std::string kTwoDaysAgo = "2026-03-13T12:00:00Z";

// The offline line is "Last seen " plus formatRelativeTime's result. An unreadable time is
// therefore passed through unchanged, and an empty one leaves a trailing space. For example,
// 11:55:00Z is 300 s before kNow, which gives "Last seen 5 min ago".
INSTANTIATE_TEST_SUITE_P(
    Table, PresenceText,
    testing::Values(
        PresenceCase{"online_flag_wins_over_inactive", true, false, std::nullopt, kTwoDaysAgo, "Online now"},
        PresenceCase{"no_online_flag_active_is_online", std::nullopt, true, std::nullopt, kTwoDaysAgo, "Online now"},
        PresenceCase{"offline_flag_wins_over_active", false, true, "2026-03-15T11:59:30Z", kTwoDaysAgo,
                     "Last seen Just now"},
        PresenceCase{"no_online_flag_inactive_is_offline", std::nullopt, false, "2026-03-15T11:55:00Z", kTwoDaysAgo,
                     "Last seen 5 min ago"},
        PresenceCase{"no_last_seen_uses_updated_at", false, false, std::nullopt, kTwoDaysAgo, "Last seen 2 days ago"},
        PresenceCase{"empty_last_seen_is_still_used", false, false, "", kTwoDaysAgo, "Last seen "},
        PresenceCase{"unreadable_last_seen_shown_as_is", false, false, "never", kTwoDaysAgo, "Last seen never"},
        PresenceCase{"unreadable_updated_at_shown_as_is", false, false, std::nullopt, "n/a", "Last seen n/a"}),
    [](const testing::TestParamInfo<PresenceCase>& info) { return std::string(info.param.name); });

// ---- deviceIconName and devicePlatformName --------------------------------------------------

struct DeviceCase {
    const char* name;
    // Input given to both deviceIconName and devicePlatformName.
    const char* deviceType;
    // Expected icon name for deviceType.
    const char* iconName;
    // Expected platform name for deviceType.
    const char* platformName;
};

// Prints the device type in quotes in failure output.
void PrintTo(const DeviceCase& c, std::ostream* os) { *os << '"' << c.deviceType << '"'; }

class DeviceType : public DisplayValuesTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceType, Table) {
    const auto& c = GetParam();
    // Both helpers are checked on the same input, so one row pins both mappings.
    EXPECT_EQ(deviceIconName(c.deviceType), c.iconName) << c.deviceType;
    EXPECT_EQ(devicePlatformName(c.deviceType), c.platformName) << c.deviceType;
}

// Listed types are matched against the whole string regardless of case, so "ios " with a trailing
// space matches nothing. Any other type gets the "desktopcomputer" icon and a title-cased name:
// the first character of each word is upper-cased and the rest of the word is lower-cased. Words
// are split at spaces, tabs, CR and LF, but not at hyphens, and the separators are kept as they
// were. For example, "smart TV box" becomes "Smart Tv Box", and an empty type gives an empty name.
INSTANTIATE_TEST_SUITE_P(
    Table, DeviceType,
    testing::Values(DeviceCase{"ios", "ios", "iphone", "iPhone"}, DeviceCase{"ios_capitals", "IOS", "iphone", "iPhone"},
                    DeviceCase{"ios_mixed", "iOS", "iphone", "iPhone"},
                    DeviceCase{"android", "Android", "candybarphone", "Android"},
                    DeviceCase{"windows", "WINDOWS", "desktopcomputer", "Windows"},
                    DeviceCase{"mac", "mac", "laptopcomputer", "Mac"},
                    DeviceCase{"macos", "macOS", "laptopcomputer", "Mac"},
                    DeviceCase{"chromeos", "chromeos", "laptopcomputer", "ChromeOS"},
                    DeviceCase{"tablet", "Tablet", "ipad", "Tablet"},
                    DeviceCase{"playstation", "playstation", "desktopcomputer", "Playstation"},
                    DeviceCase{"xbox", "xbox", "desktopcomputer", "Xbox"},
                    DeviceCase{"nintendo", "nintendo", "desktopcomputer", "Nintendo"},
                    DeviceCase{"smarttv", "smarttv", "desktopcomputer", "Smarttv"},
                    DeviceCase{"other", "other", "desktopcomputer", "Other"},
                    DeviceCase{"empty", "", "desktopcomputer", ""},
                    DeviceCase{"unknown_upper_case_lowered_after_first", "LINUX", "desktopcomputer", "Linux"},
                    DeviceCase{"each_word_capitalised", "smart TV box", "desktopcomputer", "Smart Tv Box"},
                    DeviceCase{"tabs_and_line_ends_separate_words", "game\tconsole\nbox\r\nx", "desktopcomputer",
                               "Game\tConsole\nBox\r\nX"},
                    DeviceCase{"spaces_kept", " two  spaces ", "desktopcomputer", " Two  Spaces "},
                    DeviceCase{"hyphen_does_not_separate", "set-top box", "desktopcomputer", "Set-top Box"},
                    DeviceCase{"trailing_space_is_no_match", "ios ", "desktopcomputer", "Ios "},
                    DeviceCase{"non_ascii_word",
                               "\xc3\xa9"
                               "cran",
                               "desktopcomputer",
                               "\xc3\x89"
                               "cran"},
                    // The rest of a word is lower-cased as one piece, so a final sigma takes its final form.
                    DeviceCase{"greek_final_sigma", "\xce\xa3\xce\x9f\xce\xa6\xce\x9f\xce\xa3", "desktopcomputer",
                               "\xce\xa3\xce\xbf\xcf\x86\xce\xbf\xcf\x82"},
                    // A letter with a combining accent is one character: the accent stays on the upper-case letter.
                    DeviceCase{"combining_mark_stays_with_first_letter",
                               "e\xcc\x81"
                               "cran",
                               "desktopcomputer",
                               "E\xcc\x81"
                               "cran"}),
    [](const testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.name); });

// Changes the process-wide ICU default locale as well as the platform environment, and restores
// only the ICU one itself, because TearDown resets only the environment.
TEST_F(DisplayValuesTest, DeviceTypeMatchingIgnoresTheProcessLanguage) {
    // Under Turkish rules "IOS" would lower-case to a dotless "ıos" and match nothing.
    const icu::Locale previous = icu::Locale::getDefault();
    // One status shared by both setDefault calls; it is never checked here.
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr_TR"), status);
    platform::installEnvironment({"tr_TR", "Europe/Istanbul"});
    EXPECT_EQ(deviceIconName("IOS"), "iphone");
    EXPECT_EQ(devicePlatformName("IOS"), "iPhone");
    // The expected capital is the plain I, not the Turkish dotted one, so title-casing is also
    // independent of the locale.
    EXPECT_EQ(devicePlatformName("istanbul"), "Istanbul");
    // Reached even when an expectation above fails, because EXPECT_EQ does not end the test.
    icu::Locale::setDefault(previous, status);
}

// ---- baseDomain -----------------------------------------------------------------------------

class BaseDomain : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

// One comparison per row; the input is added to the failure message.
TEST_P(BaseDomain, Table) { EXPECT_EQ(baseDomain(GetParam().input), GetParam().expected) << GetParam().input; }

INSTANTIATE_TEST_SUITE_P(Table, BaseDomain,
                         testing::Values(TextCase{"co_uk_keeps_three", "news.www.bbc.co.uk", "bbc.co.uk"},
                                         TextCase{"com_au_keeps_three", "www.abc.com.au", "abc.com.au"},
                                         TextCase{"com_is_no_country", "mail.example.org.com", "org.com"},
                                         TextCase{"unlisted_second_level_under_in", "foo.bar.in", "bar.in"},
                                         TextCase{"co_in_keeps_three", "www.google.co.in", "google.co.in"},
                                         TextCase{"id_is_second_level_and_country", "x.in.id", "x.in.id"},
                                         TextCase{"co_under_co", "a.b.co.co", "b.co.co"},
                                         TextCase{"plain_two_labels", "example.com", "example.com"},
                                         TextCase{"subdomain_dropped", "api.service.example.com", "example.com"},
                                         TextCase{"two_labels_listed_pair", "co.uk", "co.uk"},
                                         TextCase{"mixed_case_lowered", "WWW.BBC.Co.UK", "bbc.co.uk"},
                                         TextCase{"trailing_full_stop_ignored", "www.example.com.", "example.com"},
                                         TextCase{"doubled_full_stops_ignored", "www..example...com", "example.com"},
                                         TextCase{"leading_full_stop_ignored", ".example.com", "example.com"},
                                         TextCase{"single_label_as_stored", "LocalHost", "LocalHost"},
                                         TextCase{"single_label_with_full_stops_as_stored", ".Printer.", ".Printer."},
                                         TextCase{"only_full_stops_as_stored", "...", "..."}, TextCase{"empty", "", ""},
                                         TextCase{"non_ascii_lowered",
                                                  "www.B\xc3\x9c"
                                                  "CHER.DE",
                                                  "b\xc3\xbc"
                                                  "cher.de"}),
                         caseName);

// ---- initials -------------------------------------------------------------------------------

class Initials : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

// One comparison per row, with the input in the failure message.
TEST_P(Initials, Table) { EXPECT_EQ(initials(GetParam().input), GetParam().expected) << GetParam().input; }

// Words are split at spaces only, so a tab stays inside a word. Two or more words give the first
// character of each of the first two; one word gives its first two characters. Characters are
// grapheme clusters, invisible ones are skipped, and the result is upper-cased with full Unicode
// mapping. Empty input gives an empty result, and input with nothing visible gives "?". For
// example, "  jane   doe " gives "JD".
INSTANTIATE_TEST_SUITE_P(
    Table, Initials,
    testing::Values(TextCase{"two_words", "jane doe", "JD"},
                    TextCase{"three_words_use_first_two", "Jane Mary Doe", "JM"}, TextCase{"one_letter", "j", "J"},
                    TextCase{"one_word_first_two_characters", "jane", "JA"},
                    TextCase{"leading_space_skipped", " jane", "JA"}, TextCase{"empty", "", ""},
                    TextCase{"only_spaces", "   ", "?"}, TextCase{"extra_spaces_between_words", "  jane   doe ", "JD"},
                    TextCase{"tab_does_not_split", "jane\tdoe", "JA"}, TextCase{"digits_unchanged", "7 up", "7U"},
                    // Characters are grapheme clusters: a flag, a joined family and a letter with a combining
                    // accent each count as one.
                    TextCase{"flag_emoji", "\xf0\x9f\x87\xa6\xf0\x9f\x87\xba team",
                             "\xf0\x9f\x87\xa6\xf0\x9f\x87\xba"
                             "T"},
                    TextCase{"zwj_family_one_word",
                             "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7xy",
                             "\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7X"},
                    TextCase{"combining_accent_two_words", "e\xcc\x81lodie martin", "E\xcc\x81M"},
                    TextCase{"combining_accent_one_word", "e\xcc\x81l", "E\xcc\x81L"},
                    // Full Unicode upper-casing may lengthen the text.
                    TextCase{"sharp_s_upper_cases_to_two_letters",
                             "\xc3\x9f"
                             "t",
                             "SST"},
                    TextCase{"invalid_utf8_replaced", "\xff", "\xef\xbf\xbd"},
                    // Invisible format characters draw nothing, so they are no character and a word made
                    // only of them is no word.
                    TextCase{"direction_override_skipped", "\u202Egnp.exe", "GN"},
                    TextCase{"marks_and_isolates_before_words_skipped", "\u200Fjane \u2066doe", "JD"},
                    TextCase{"byte_order_mark_skipped", "\uFEFFzoe", "ZO"},
                    TextCase{"word_of_format_characters_is_no_word", "\u202E jane", "JA"},
                    TextCase{"only_format_characters", "\u202E\u200E\uFEFF", "?"},
                    // Fillers and blank spaces draw nothing either.
                    TextCase{"filler_word_is_no_word", "\u3164 jane doe", "JD"},
                    TextCase{"ideographic_space_between_words_skipped", "\u3000jane", "JA"},
                    TextCase{"only_fillers_and_blanks", "\u3164\u2800 \u3000", "?"},
                    TextCase{"arabic_one_word", "\u0645\u0631\u064A\u0645", "\u0645\u0631"},
                    TextCase{"arabic_two_words", "\u0645\u0631\u064A\u0645 \u0639\u0644\u064A", "\u0645\u0639"}),
    caseName);

// ---- initial (the child's avatar) -----------------------------------------------------------

class Initial : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

// One comparison per row, with the input in the failure message.
TEST_P(Initial, Table) { EXPECT_EQ(initial(GetParam().input), GetParam().expected) << GetParam().input; }

// The result is the first visible grapheme cluster, upper-cased, kept whole along with any joiners
// and marks that belong to it. Leading spaces, breaks, fillers, format characters and marks with
// no base are skipped. A name with nothing visible gives "?", while empty input gives an empty
// result.
INSTANTIATE_TEST_SUITE_P(
    Table, Initial,
    testing::Values(
        TextCase{"first_letter_upper_cased", "mia", "M"}, TextCase{"empty", "", ""},
        TextCase{"direction_override_skipped", "\u202Egnp.exe", "G"},
        TextCase{"marks_and_isolates_skipped", "\u2068\u200E\u2069ava", "A"},
        TextCase{"byte_order_mark_skipped", "\uFEFFzoe", "Z"}, TextCase{"leading_joiner_skipped", "\u200Dleo", "L"},
        TextCase{"arabic", "\u0645\u0631\u064A\u0645", "\u0645"},
        TextCase{"accent_stays_with_its_letter", "e\u0301lise", "E\u0301"},
        TextCase{"zwj_family_whole", "\U0001F468\u200D\U0001F469\u200D\U0001F467 team",
                 "\U0001F468\u200D\U0001F469\u200D\U0001F467"},
        TextCase{"tibetan_stack_whole", "\u0F67\u0F90\u0FB5 x", "\u0F67\u0F90\u0FB5"},
        // Whatever draws nothing before the first visible letter is skipped.
        TextCase{"leading_space_skipped", " mia", "M"}, TextCase{"leading_tab_skipped", "\tmia", "M"},
        TextCase{"leading_line_break_skipped", "\r\nmia", "M"},
        TextCase{"leading_no_break_space_skipped", "\u00A0mia", "M"},
        TextCase{"leading_ideographic_space_skipped", "\u3000mia", "M"},
        TextCase{"leading_grapheme_joiner_skipped", "\u034Fmia", "M"},
        TextCase{"leading_hangul_filler_skipped", "\u3164mia", "M"},
        TextCase{"leading_halfwidth_filler_skipped", "\uFFA0mia", "M"},
        TextCase{"leading_zero_width_space_skipped", "\u200Bmia", "M"},
        TextCase{"leading_word_joiner_skipped", "\u2060mia", "M"},
        TextCase{"leading_mongolian_vowel_separator_skipped", "\u180Emia", "M"},
        TextCase{"leading_braille_blank_skipped", "\u2800mia", "M"},
        TextCase{"leading_soft_hyphen_skipped", "\u00ADmia", "M"},
        TextCase{"mark_on_a_space_skipped", " \u0301mia", "M"},
        TextCase{"mark_on_nothing_skipped", "\u0301mia", "M"},
        // A name of characters none of which can be seen gets a sign, never a blank circle.
        TextCase{"only_format_characters", "\u202E\u200D", "?"}, TextCase{"only_hangul_filler", "\u3164", "?"},
        TextCase{"only_zero_width_space", "\u200B", "?"}, TextCase{"only_word_joiner", "\u2060", "?"},
        TextCase{"only_byte_order_mark", "\uFEFF", "?"}, TextCase{"only_mongolian_vowel_separator", "\u180E", "?"},
        TextCase{"only_braille_blank", "\u2800", "?"}, TextCase{"only_ideographic_space", "\u3000", "?"},
        TextCase{"only_spaces_and_breaks", " \t\n\u00A0", "?"}, TextCase{"only_marks", "\u0301\u0302", "?"}),
    caseName);

// ---- trimmedName (what the add and rename forms send) ----------------------------------------

class TrimmedName : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

// One comparison per row, with the input in the failure message.
TEST_P(TrimmedName, Table) { EXPECT_EQ(trimmedName(GetParam().input), GetParam().expected) << GetParam().input; }

// Leading and trailing whitespace, fillers and invisible format characters are removed, and
// everything between the first and last visible character is kept. For example, " Mia  Rose "
// keeps both inner spaces. A name with nothing visible becomes empty.
INSTANTIATE_TEST_SUITE_P(
    Table, TrimmedName,
    testing::Values(TextCase{"as_typed", "Mia", "Mia"}, TextCase{"empty", "", ""},
                    TextCase{"leading_space", " Mia", "Mia"}, TextCase{"trailing_spaces", "Mia  ", "Mia"},
                    TextCase{"inner_spaces_kept", " Mia  Rose ", "Mia  Rose"},
                    TextCase{"tabs_and_breaks", "\t\r\nMia\n", "Mia"},
                    TextCase{"no_break_and_ideographic_spaces", "\u00A0\u3000Mia\u3000", "Mia"},
                    TextCase{"fillers_and_invisible_format_characters", "\u3164\u200B\u2060\uFEFFMia\u180E\u2800",
                             "Mia"},
                    TextCase{"grapheme_joiner", "\u034FMia", "Mia"},
                    // What belongs to a visible character stays: an emoji's presentation selector, a
                    // direction mark inside the name.
                    TextCase{"emoji_selector_kept", " Mia \u2764\uFE0F ", "Mia \u2764\uFE0F"},
                    TextCase{"inner_mark_kept", "Mia\u200F Lee", "Mia\u200F Lee"},
                    TextCase{"nothing_visible", " \u3164\u200B\u3000 ", ""}),
    caseName);

// ---- shownName (a name's row) ----------------------------------------------------------------

class ShownName : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

// One comparison per row, with the input in the failure message.
TEST_P(ShownName, Table) { EXPECT_EQ(shownName(GetParam().input), GetParam().expected) << GetParam().input; }

// Line breaks become spaces. A name that contains a visible character is otherwise shown
// unchanged. A name with none is spelled out as four-digit U+ code points separated by spaces, at
// most eight of them, with "…" for any that follow, and then " (invisible name)". For example,
// nine zero-width spaces list eight codes and then the ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Table, ShownName,
    testing::Values(TextCase{"ordinary", "Mia Lee", "Mia Lee"}, TextCase{"empty", "", ""},
                    TextCase{"line_breaks_as_spaces", "Mia\nLee", "Mia Lee"},
                    TextCase{"visible_after_filler_as_is", "\u3164Mia", "\u3164Mia"},
                    TextCase{"hangul_filler", "\u3164", "U+3164 (invisible name)"},
                    TextCase{"zero_width_space", "\u200B", "U+200B (invisible name)"},
                    TextCase{"several", "\u2060\uFEFF\u180E", "U+2060 U+FEFF U+180E (invisible name)"},
                    TextCase{"blank_spaces", "\u2800\u3000 ", "U+2800 U+3000 U+0020 (invisible name)"},
                    TextCase{"line_break_written_out", "\n", "U+000A (invisible name)"},
                    TextCase{"first_eight_then_ellipsis", "\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B\u200B",
                             "U+200B U+200B U+200B U+200B U+200B U+200B U+200B U+200B \u2026 (invisible name)"}),
    caseName);

// ---- isolated -------------------------------------------------------------------------------

class Isolated : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

// One comparison per row, with the input in the failure message.
TEST_P(Isolated, Table) { EXPECT_EQ(isolated(GetParam().input), GetParam().expected) << GetParam().input; }

// Each paragraph is wrapped in U+2068 … U+2069, the Unicode first-strong isolate and its closing
// pop. Pops that have no opening are removed, and isolates still open are closed before each
// paragraph break. CR LF counts as one break, U+2028 is no paragraph break, and invalid UTF-8
// becomes U+FFFD. A trailing break leaves an empty wrapped paragraph after it.
INSTANTIATE_TEST_SUITE_P(
    Table, Isolated,
    testing::Values(
        TextCase{"plain_name", "Mia", "\u2068Mia\u2069"}, TextCase{"empty", "", "\u2068\u2069"},
        TextCase{"override_stays_inside", "\u202Egnp.exe", "\u2068\u202Egnp.exe\u2069"},
        TextCase{"arabic", "\u0645\u0631\u064A\u0645", "\u2068\u0645\u0631\u064A\u0645\u2069"},
        // A pop without its opening would end the wrapper early; an opening left open would end it late.
        TextCase{"stray_pop_dropped", "a\u2069\u202Eb", "\u2068a\u202Eb\u2069"},
        TextCase{"open_isolate_closed", "\u2067abc", "\u2068\u2067abc\u2069\u2069"},
        TextCase{"balanced_isolate_kept_stray_pop_dropped", "\u2066a\u2069b\u2069", "\u2068\u2066a\u2069b\u2069"},
        // A paragraph break ends every isolate: each paragraph is wrapped on its own.
        TextCase{"each_paragraph_wrapped", "a\nb", "\u2068a\u2069\n\u2068b\u2069"},
        TextCase{"crlf_is_one_break", "a\r\nb", "\u2068a\u2069\r\n\u2068b\u2069"},
        TextCase{"open_isolate_closed_before_break", "\u2067a\u2029b", "\u2068\u2067a\u2069\u2069\u2029\u2068b\u2069"},
        TextCase{"trailing_break", "a\n", "\u2068a\u2069\n\u2068\u2069"},
        TextCase{"line_separator_is_no_break", "a\u2028b", "\u2068a\u2028b\u2069"},
        TextCase{"invalid_utf8_replaced", "\xff", "\u2068\uFFFD\u2069"}),
    caseName);

// Whether the sentence `before` + `inside` + `after` is laid out by the Unicode bidirectional
// algorithm with `before` first and `after` last, each in its own order, `inside` between them.
bool readsInOrder(const std::string& before, const std::string& inside, const std::string& after) {
    // UTF-16 conversion, so that head and tail lengths count the same code units as ICU's visual
    // map.
    const icu::UnicodeString head = icu::UnicodeString::fromUTF8(before);
    const icu::UnicodeString middle = icu::UnicodeString::fromUTF8(inside);
    const icu::UnicodeString tail = icu::UnicodeString::fromUTF8(after);
    // The three parts are joined, and head.length() and tail.length() mark the boundaries checked
    // below.
    const icu::UnicodeString sentence = head + middle + tail;
    UErrorCode status = U_ZERO_ERROR;
    // The deleter closes the bidi object on every return, including the early return on failure.
    std::unique_ptr<UBiDi, decltype(&ubidi_close)> bidi(ubidi_open(), &ubidi_close);
    // UBIDI_DEFAULT_LTR takes the paragraph direction from the first strong character, or
    // left-to-right if there is none. The null levels argument lets ICU resolve all embedding
    // levels.
    ubidi_setPara(bidi.get(), sentence.getBuffer(), sentence.length(), UBIDI_DEFAULT_LTR, nullptr, &status);
    // One slot for each UTF-16 code unit of the sentence.
    std::vector<int32_t> logicalAt(static_cast<std::size_t>(sentence.length()));
    // logicalAt[v] is the logical index shown at visual position v. ICU functions do nothing once
    // status holds a failure, so the single check below covers both calls.
    ubidi_getVisualMap(bidi.get(), logicalAt.data(), &status);
    // A failure is reported as a test failure and counts as "not in order".
    if (U_FAILURE(status)) {
        ADD_FAILURE() << u_errorName(status);
        return false;
    }
    const int32_t n = sentence.length();
    // The head must fill the first visual positions in its own order, so every one of them maps to
    // itself.
    for (int32_t i = 0; i < head.length(); ++i) {
        if (logicalAt[static_cast<std::size_t>(i)] != i) return false;
    }
    // The tail must fill the last positions. With "Delete " (7 units) and "? Yes" (5 units) around
    // k units, position 12 + k − 5 + i must hold itself.
    for (int32_t i = 0; i < tail.length(); ++i) {
        const int32_t at = n - tail.length() + i;
        if (logicalAt[static_cast<std::size_t>(at)] != at) return false;
    }
    // The middle is not checked, because once both ends are in place its units can only lie
    // between them.
    return true;
}

// Each name is isolated, set between the same left-to-right words, and must leave both ends in
// reading order.
TEST_F(DisplayValuesTest, AnIsolatedNameCannotTurnTheSentenceAroundIt) {
    const struct {
        const char* name;
        const char* text;
    } names[] = {
        {"direction override", "\u202Egnp.exe"},
        {"arabic", "\u0645\u0631\u064A\u0645"},
        {"arabic after digits", "123 \u0645\u0631\u064A\u0645"},
        {"right-to-left embedding", "\u202B\u0645 1"},
        {"stray pop, then an override", "a\u2069\u202Eb"},
        {"override in each paragraph", "\u202Ea\n\u202Eb"},
        {"override, then a stray pop in a second paragraph", "a\u2029\u2069\u202Eb"},
    };
    // Latin words followed by a space, so the sentence's direction comes from them.
    const std::string before = "Delete ";
    // Starts with neutral punctuation, which a right-to-left run before it could otherwise pull
    // out of place.
    const std::string after = "? Yes";
    for (const auto& name : names) {
        // Labels any failure inside the loop with the name being checked.
        SCOPED_TRACE(name.name);
        // The isolated text is streamed so that the failure shows what was tested.
        EXPECT_TRUE(readsInOrder(before, isolated(name.text), after)) << isolated(name.text);
    }
    // The check itself: the override, not isolated, does turn the sentence around.
    EXPECT_FALSE(readsInOrder(before, "\u202Egnp.exe", after));
}

// ---- invitationTimeRemaining ----------------------------------------------------------------

class TimeRemaining : public DisplayValuesTest, public testing::WithParamInterface<TextCase> {};

TEST_P(TimeRemaining, Table) {
    // One comparison per row, with the input in the failure message.
    EXPECT_EQ(invitationTimeRemaining(GetParam().input), GetParam().expected) << GetParam().input;
}

// Time left is the expiry minus kNow, floored to whole minutes. Under an hour it reads "Nm", and
// otherwise "Hh Mm" with unbounded hours and no grouping. Zero or negative time reads "Expired",
// and text with no zone or no date reads "Unknown". For example, 13:30:30Z leaves 5430 s, which is
// "1h 30m" with the 30 s dropped, and 23:00+10:00 is 13:00Z, which is "1h 0m".
INSTANTIATE_TEST_SUITE_P(Table, TimeRemaining,
                         testing::Values(TextCase{"s0_5_left", "2026-03-15T12:00:00.500Z", "0m"},
                                         TextCase{"s59_left", "2026-03-15T12:00:59Z", "0m"},
                                         TextCase{"s60_left", "2026-03-15T12:01:00Z", "1m"},
                                         TextCase{"s3599_left", "2026-03-15T12:59:59Z", "59m"},
                                         TextCase{"s3600_left", "2026-03-15T13:00:00Z", "1h 0m"},
                                         TextCase{"hours_and_minutes", "2026-03-15T13:30:30Z", "1h 30m"},
                                         TextCase{"s86400_left", "2026-03-16T12:00:00Z", "24h 0m"},
                                         TextCase{"seven_days_left_no_grouping", "2026-03-22T12:00:00Z", "168h 0m"},
                                         // Beyond what the wall-clock type holds (2262): still counted, not "Unknown".
                                         TextCase{"year_9999_counted", "9999-12-31T23:59:59.999Z", "69896867h 59m"},
                                         TextCase{"year_one_zero_time_expired", "0001-01-01T00:00:00Z", "Expired"},
                                         TextCase{"offset_form", "2026-03-15T23:00:00+10:00", "1h 0m"},
                                         TextCase{"exactly_now_expired", "2026-03-15T12:00:00Z", "Expired"},
                                         TextCase{"past_expired", "2026-03-15T11:59:59.999Z", "Expired"},
                                         TextCase{"no_zone_is_unknown", "2026-03-15T13:00:00", "Unknown"},
                                         TextCase{"empty_is_unknown", "", "Unknown"},
                                         TextCase{"words_are_unknown", "tomorrow", "Unknown"}),
                         caseName);

// The same zoneless text is given to both helpers, so the rows differ only in the fallback.
TEST_F(DisplayValuesTest, TimeRemainingDoesNotUseTheLocalFallback) {
    // The zoneless text that relative time still reads is "Unknown" here.
    EXPECT_EQ(formatRelativeTime("2026-03-15T21:00:00"), "2 hours ago");
    // Only text with a zone or offset is counted; the local reading that formatRelativeTime uses
    // is not applied here.
    EXPECT_EQ(invitationTimeRemaining("2026-03-15T21:00:00"), "Unknown");
}

// ---- malformed input ------------------------------------------------------------------------

TEST_F(DisplayValuesTest, MalformedInputStillYieldsTexts) {
    using namespace std::string_literals;
    // Each item has to pass through every helper below without an exception and with the expected
    // fallback. The std::string literal keeps the NUL and the bytes after it, so the string's
    // length includes them.
    const std::string hostile[] = {
        "\xed\xa0\x80"s,              // an encoded lone surrogate
        "\xe2\x82"s,                  // a truncated sequence
        "2026-03-15T11:00\0:00Z"s,    // an embedded NUL
        std::string(100000, 'a'),     // a long word
        std::string(5000, '\xcc'),    // bytes that never form a character
        "\xcc\x81\xcc\x81\xcc\x81"s,  // combining marks with nothing to combine with
    };
    // The same six expectations are checked for each item.
    for (const std::string& text : hostile) {
        // Unreadable as an instant, so the text is returned unchanged.
        EXPECT_EQ(formatRelativeTime(text), text);
        // No date and no zone, so "Unknown".
        EXPECT_EQ(invitationTimeRemaining(text), "Unknown");
        // No listed device type, so the default icon.
        EXPECT_EQ(deviceIconName(text), "desktopcomputer");
        EXPECT_EQ(baseDomain(text), text);  // no full stop, so one label at most
        // The title-cased fallback keeps at least one character, since no item is empty.
        EXPECT_FALSE(devicePlatformName(text).empty());
        // Each item leaves at least a replacement character or "?", so the initials are never
        // empty.
        EXPECT_FALSE(initials(text).empty());
    }
}

}  // namespace
}  // namespace norvanta::records
