#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace norvanta::parent {

// The birth year the add-child form sends for the typed text: empty text sends none; otherwise
// the whole text must be an optional sign and one or more digits 0-9 within a signed 64-bit
// integer (leading zeros allowed), else none is sent. No plausibility rule: 0, negative and future
// years go as read.
std::optional<std::int64_t> parseBirthYear(std::string_view text);

// The child's age in whole years, without month or day: `currentYear` minus `birthYear`, or none
// when the difference does not fit in a signed 64-bit integer (a birth year far below zero).
std::optional<std::int64_t> ageInYears(std::int64_t currentYear, std::int64_t birthYear);

// The Gregorian year of the current date in the user's time zone.
std::int64_t currentGregorianYear();

}  // namespace norvanta::parent
