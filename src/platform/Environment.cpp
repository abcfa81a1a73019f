/*
 * Resolves the locale and time zone that formatting code uses: an installed Environment wins, else
 * both are read from the process each time environment() is called, with no caching. The two
 * public parsers turn POSIX locale strings and TZ-style settings into ICU and IANA ids, returning
 * empty when nothing usable is named. The process readers try their sources in a fixed order and
 * fall back to "en_US" and "UTC". The mutex guards only the installed value, so reading the
 * process happens outside it.
 */
#include "Environment.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

namespace norvanta::platform {

namespace {

// Guards installedEnvironment; an empty optional means environment() reads the process.
std::mutex environmentMutex;
std::optional<Environment> installedEnvironment;

// An unset variable and one set to "" both come back empty, so callers treat them alike.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Strips spaces, tabs, CR and LF from both ends; "  Europe/Paris\n" becomes "Europe/Paris", and
// all-blank text becomes empty.
std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string processLocaleId() {
    // The first variable that is set decides, as the C library does for LC_TIME.
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const std::string value = variable(name);
        // The first non-empty variable ends the search even when it parses to nothing: LC_ALL="C"
        // yields "en_US" without looking at LANG.
        if (!value.empty()) {
            std::string id = localeIdFromPosixLocale(value);
            return id.empty() ? std::string("en_US") : id;
        }
    }
    return "en_US";
}

std::string processTimeZoneId() {
    // A set TZ decides alone, even when empty: "" parses to nothing and gives "UTC" without
    // consulting /etc/localtime.
    if (const char* tz = std::getenv("TZ")) {
        std::string id = timeZoneIdFromSetting(tz);
        return id.empty() ? std::string("UTC") : id;
    }
    std::error_code error;
    // The error_code overload does not throw; a missing file or one that is not a symlink sets the
    // error and the search moves on.
    const auto target = std::filesystem::read_symlink("/etc/localtime", error);
    if (!error) {
        std::string id = timeZoneIdFromSetting(target.string());
        if (!id.empty()) {
            return id;
        }
    }
    // Debian keeps the zone's name here as well; it helps where /etc/localtime is a copy.
    std::ifstream file("/etc/timezone");
    std::string line;
    if (file && std::getline(file, line)) {
        std::string id = timeZoneIdFromSetting(trimmed(line));
        if (!id.empty()) {
            return id;
        }
    }
    return "UTC";
}

}  // namespace

std::string localeIdFromPosixLocale(std::string_view posixLocale) {
    std::string_view id = posixLocale;
    // Cuts at the first '.' or '@', whichever comes first: "de-DE.UTF-8@euro" becomes "de-DE",
    // then "de_DE" below.
    if (const auto cut = id.find_first_of(".@"); cut != std::string_view::npos) {
        id = id.substr(0, cut);
    }
    if (id.empty() || id == "C" || id == "POSIX") {
        return {};
    }
    std::string result(id);
    for (char& c : result) {
        if (c == '-') {
            c = '_';
        }
    }
    return result;
}

std::string timeZoneIdFromSetting(std::string_view setting) {
    std::string_view id = setting;
    if (!id.empty() && id.front() == ':') {
        id.remove_prefix(1);
    }
    constexpr std::string_view marker = "zoneinfo/";
    // The last "zoneinfo/" counts: "/usr/share/zoneinfo/posix/Europe/Paris" becomes
    // "posix/Europe/Paris", then "Europe/Paris" once the prefix is stripped.
    if (const auto at = id.rfind(marker); at != std::string_view::npos) {
        id = id.substr(at + marker.size());
    } else if (!id.empty() && id.front() == '/') {
        return {};  // a file outside the zone database names no zone we can use
    }
    // "posix/" and "right/" are variants of the same zones.
    for (std::string_view prefix : {std::string_view("posix/"), std::string_view("right/")}) {
        if (id.starts_with(prefix)) {
            id.remove_prefix(prefix.size());
        }
    }
    // Any id containing "..", anywhere in it, is refused.
    if (id.empty() || id.find("..") != std::string_view::npos) {
        return {};
    }
    return std::string(id);
}

Environment environment() {
    {
        // The lock is held only to copy the installed value.
        std::lock_guard lock(environmentMutex);
        if (installedEnvironment) {
            return *installedEnvironment;
        }
    }
    return Environment{processLocaleId(), processTimeZoneId()};
}

void installEnvironment(const Environment& environment) {
    std::lock_guard lock(environmentMutex);
    installedEnvironment = environment;
}

void resetEnvironment() {
    std::lock_guard lock(environmentMutex);
    installedEnvironment.reset();
}

}  // namespace norvanta::platform
