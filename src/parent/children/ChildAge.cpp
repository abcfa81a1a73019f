#include "parent/children/ChildAge.h"

#include "platform/Clock.h"
#include "platform/Environment.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace norvanta::parent {

std::optional<std::int64_t> parseBirthYear(std::string_view text) {
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    // from_chars takes a minus sign itself (which keeps the most negative value in range) but
    // no plus sign.
    const std::string_view number = text.front() == '-' ? text : digits;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) return std::nullopt;
    return value;
}

std::optional<std::int64_t> ageInYears(std::int64_t currentYear, std::int64_t birthYear) {
    std::int64_t age = 0;
    if (__builtin_sub_overflow(currentYear, birthYear, &age)) return std::nullopt;
    return age;
}

std::int64_t currentGregorianYear() {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(platform::clock().now().time_since_epoch()).count();
    const QTimeZone zone(QByteArray::fromStdString(platform::environment().timeZoneId));
    const QDateTime now =
        QDateTime::fromMSecsSinceEpoch(ms, zone.isValid() ? zone : QTimeZone(QTimeZone::systemTimeZoneId()));
    // QDate counts in the proleptic Gregorian calendar whatever the locale's calendar is.
    return now.date().year();
}

}  // namespace norvanta::parent
