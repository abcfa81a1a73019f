#pragma once

#include <string>
#include <string_view>

namespace norvanta::platform {

// The user's locale and time zone as the device reports them. Formatting code reads them here so
// that tests can fix both.
struct Environment {
    std::string localeId;    // ICU form, e.g. "en_AU"
    std::string timeZoneId;  // IANA form, e.g. "Australia/Sydney"
};

// The environment in force: the installed one, else one read from the process (LANG/LC_ALL, TZ,
// /etc/localtime), falling back to "en_US" and "UTC".
Environment environment();
void installEnvironment(const Environment& environment);
void resetEnvironment();

// "en_AU.UTF-8" -> "en_AU", "de_DE@euro" -> "de_DE"; empty for "", "C" and "POSIX".
std::string localeIdFromPosixLocale(std::string_view posixLocale);
// ":Europe/Paris" or "/usr/share/zoneinfo/Europe/Paris" -> "Europe/Paris"; empty when the text
// names no zone.
std::string timeZoneIdFromSetting(std::string_view setting);

}  // namespace norvanta::platform
