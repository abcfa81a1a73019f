/*
 * Builds ClientSettings from the environment, using origins fixed at build time as fallbacks. The
 * build fails unless all three origin macros are defined, and each can be overridden at run time
 * by an environment variable of the same name.
 */
#include "ClientSettings.h"

#include <cstdlib>

#ifndef NORVANTA_API_ORIGIN_AUSTRALIA
#error "NORVANTA_API_ORIGIN_AUSTRALIA must be defined by the build"
#endif
#ifndef NORVANTA_API_ORIGIN_NEWZEALAND
#error "NORVANTA_API_ORIGIN_NEWZEALAND must be defined by the build"
#endif
#ifndef NORVANTA_API_ORIGIN_SINGAPORE
#error "NORVANTA_API_ORIGIN_SINGAPORE must be defined by the build"
#endif

namespace norvanta::client {

namespace {

std::string fromEnvironmentOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // An unset or empty variable falls back, so NORVANTA_API_ORIGIN_SINGAPORE set to "" still
    // gives the build's Singapore origin.
    return (value && *value) ? std::string(value) : std::string(fallback);
}

}  // namespace

ClientSettings ClientSettings::fromEnvironment() {
    ClientSettings settings;
    settings.australiaOrigin = fromEnvironmentOr("NORVANTA_API_ORIGIN_AUSTRALIA", NORVANTA_API_ORIGIN_AUSTRALIA);
    settings.newZealandOrigin = fromEnvironmentOr("NORVANTA_API_ORIGIN_NEWZEALAND", NORVANTA_API_ORIGIN_NEWZEALAND);
    settings.singaporeOrigin = fromEnvironmentOr("NORVANTA_API_ORIGIN_SINGAPORE", NORVANTA_API_ORIGIN_SINGAPORE);
    // caFile has no build-time fallback: it is set only when NORVANTA_CA_FILE is present and
    // non-empty, and otherwise keeps its default.
    if (const char* ca = std::getenv("NORVANTA_CA_FILE"); ca && *ca) {
        settings.caFile = std::string(ca);
    }
    return settings;
}

}  // namespace norvanta::client
