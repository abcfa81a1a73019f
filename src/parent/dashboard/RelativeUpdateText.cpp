/*
 * Turns the gap between two wall-clock instants into short relative text with ICU. A calendar in
 * the platform's time zone is set to the reference and stepped towards the date with
 * fieldDifference, from years down to seconds. The first non-zero count and its unit go to a
 * RelativeDateTimeFormatter in the requested locale. A formatter failure gives an empty string.
 */
#include "parent/dashboard/RelativeUpdateText.h"

#include "platform/Environment.h"

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>

#include <array>
#include <chrono>
#include <memory>
#include <utility>

namespace norvanta::parent {

namespace {

// Milliseconds since the epoch, the unit ICU's UDate counts in; any part finer than a millisecond
// is dropped by the duration cast.
UDate toUDate(platform::WallTime time) {
    return static_cast<UDate>(std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count());
}

}  // namespace

QString relativeDateTimeText(platform::WallTime date, platform::WallTime reference, const std::string& localeId) {
    const icu::Locale locale(localeId.c_str());
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(platform::environment().timeZoneId)));
    // The calendar takes ownership of the zone, hence release; if creation fails, status carries
    // the failure and the loop below is skipped.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(zone.release(), locale, status));
    // Whole units from the reference towards the date, largest first; fieldDifference moves the
    // calendar on by what it counted, so each unit counts only the remainder of the larger ones.
    constexpr std::array<std::pair<UCalendarDateFields, URelativeDateTimeUnit>, 7> units{{
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},
        {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK},
        {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},
        {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    }};
    // These defaults are what gets formatted when every unit differs by zero or the calendar step
    // failed: zero seconds.
    double offset = 0;
    URelativeDateTimeUnit unit = UDAT_REL_UNIT_SECOND;
    if (U_SUCCESS(status)) {
        calendar->setTime(toUDate(reference), status);
        const UDate target = toUDate(date);
        for (const auto& [field, relativeUnit] : units) {
            const int32_t difference = calendar->fieldDifference(target, field, status);
            if (U_FAILURE(status)) {
                break;
            }
            // Example: reference 10:00 and date 07:30 on the same day give 0 for years through
            // days, then -2 for hours (the calendar stops at 08:00), so "2 hr. ago"; the leftover
            // 30 minutes are never shown.
            if (difference != 0) {
                offset = difference;
                unit = relativeUnit;
                break;
            }
        }
    }
    // Reset so that a failed calendar step is still formatted with the defaults; only a failure of
    // the formatter itself gives an empty result.
    status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter formatter(locale, nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
    icu::UnicodeString text;
    if (U_SUCCESS(status)) {
        formatter.formatNumeric(offset, unit, text, status);
    }
    // Empty QString when the formatter cannot be built or cannot format.
    if (U_FAILURE(status)) {
        return {};
    }
    std::string utf8;
    text.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

}  // namespace norvanta::parent
