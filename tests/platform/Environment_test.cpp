/*
 * Checks how locale and time-zone identifiers are derived from POSIX-style settings and from the
 * live process environment. Table-driven cases push strings straight through
 * localeIdFromPosixLocale and timeZoneIdFromSetting. ScopedVariable sets or clears one environment
 * variable for a block and puts the old state back afterwards, so environment() can be probed for
 * precedence without leaking changes into other tests. The last test shows that an installed
 * environment overrides the process settings until resetEnvironment is called.
 */
#include "platform/Environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using namespace norvanta::platform;

namespace {

// One table row: name labels the case, and input and expected are the string fed in and the
// identifier that must come out.
struct TextCase {
    const char* name;
    const char* input;
    const char* expected;
};
// Found by gtest through argument-dependent lookup, so a failing case is printed by its name
// rather than as raw bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class PosixLocale : public testing::TestWithParam<TextCase> {};
TEST_P(PosixLocale, BecomesALocaleIdentifier) {
    EXPECT_EQ(localeIdFromPosixLocale(GetParam().input), GetParam().expected);
}
// The codeset after '.' and the modifier after '@' are dropped, so "sr_RS.UTF-8@latin" gives
// "sr_RS". The C and POSIX locales, and an empty setting, give an empty identifier.
INSTANTIATE_TEST_SUITE_P(Cases, PosixLocale,
                         testing::Values(TextCase{"withCodeset", "en_AU.UTF-8", "en_AU"},
                                         TextCase{"withModifier", "de_DE@euro", "de_DE"},
                                         TextCase{"withCodesetAndModifier", "sr_RS.UTF-8@latin", "sr_RS"},
                                         TextCase{"languageOnly", "fr", "fr"}, TextCase{"plain", "en_NZ", "en_NZ"},
                                         TextCase{"cLocaleNamesNone", "C.UTF-8", ""},
                                         TextCase{"posixNamesNone", "POSIX", ""}, TextCase{"empty", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

class TimeZoneSetting : public testing::TestWithParam<TextCase> {};
TEST_P(TimeZoneSetting, BecomesAZoneIdentifier) {
    EXPECT_EQ(timeZoneIdFromSetting(GetParam().input), GetParam().expected);
}
// A leading ':' is stripped, and a path keeps only what follows the zoneinfo folder, skipping a
// "posix/" segment. "/usr/share/zoneinfo/posix/Asia/Tokyo" gives "Asia/Tokyo", while a file
// outside that folder gives an empty identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimeZoneSetting,
    testing::Values(TextCase{"plainName", "Australia/Sydney", "Australia/Sydney"},
                    TextCase{"leadingColon", ":Pacific/Auckland", "Pacific/Auckland"},
                    TextCase{"zoneinfoPath", "/usr/share/zoneinfo/Asia/Singapore", "Asia/Singapore"},
                    TextCase{"relativeSymlinkTarget", "../usr/share/zoneinfo/Europe/Berlin", "Europe/Berlin"},
                    TextCase{"posixVariant", "/usr/share/zoneinfo/posix/Asia/Tokyo", "Asia/Tokyo"},
                    TextCase{"fileOutsideTheDatabase", "/etc/my-zone", ""}, TextCase{"utc", "UTC", "UTC"},
                    TextCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A null value means the variable is unset for the object's lifetime. name_ is not copied, so the
// name must outlive the object, as string literals do here.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        // The old value is copied into a string at once, since setenv below may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Restores the saved value, or removes the variable if it had none. Nested objects are
    // destroyed in reverse order, so each block leaves the state it found.
    ~ScopedVariable() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Precedence as asserted here: LC_ALL over LC_TIME over LANG for the locale, and TZ for the zone.
TEST(Environment, ReadsTheProcessSettingsInTheirOrderOfPrecedence) {
    ScopedVariable lang("LANG", "en_NZ.UTF-8");
    ScopedVariable tz("TZ", "Pacific/Auckland");
    {
        ScopedVariable all("LC_ALL", nullptr);
        ScopedVariable time("LC_TIME", nullptr);
        EXPECT_EQ(environment().localeId, "en_NZ");
        EXPECT_EQ(environment().timeZoneId, "Pacific/Auckland");
    }
    {
        ScopedVariable all("LC_ALL", nullptr);
        ScopedVariable time("LC_TIME", "en_SG.UTF-8");
        EXPECT_EQ(environment().localeId, "en_SG");
    }
    {
        ScopedVariable all("LC_ALL", "en_AU.UTF-8");
        ScopedVariable time("LC_TIME", "en_SG.UTF-8");
        EXPECT_EQ(environment().localeId, "en_AU");
    }
    {
        // LC_ALL "C" names no locale and still overrides LANG, so the result is the "en_US"
        // fallback rather than "en_NZ". An empty TZ falls back to "UTC".
        ScopedVariable all("LC_ALL", "C");
        ScopedVariable emptyTz("TZ", "");
        EXPECT_EQ(environment().localeId, "en_US");
        EXPECT_EQ(environment().timeZoneId, "UTC");
    }
}

TEST(Environment, InstalledEnvironmentWinsUntilReset) {
    ScopedVariable lang("LANG", "en_NZ.UTF-8");
    ScopedVariable all("LC_ALL", nullptr);
    ScopedVariable time("LC_TIME", nullptr);
    // The installed pair wins even though LANG says "en_NZ".
    installEnvironment({"en_AU", "Australia/Sydney"});
    EXPECT_EQ(environment().localeId, "en_AU");
    EXPECT_EQ(environment().timeZoneId, "Australia/Sydney");
    // After the reset, environment() reads the process variables again.
    resetEnvironment();
    EXPECT_EQ(environment().localeId, "en_NZ");
}

}  // namespace
