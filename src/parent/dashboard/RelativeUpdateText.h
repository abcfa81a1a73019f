#pragma once

#include "platform/Clock.h"

#include <QString>

#include <string>

namespace norvanta::parent {

// `date` relative to `reference` the way the platform's relative date-time formatter words it with
// abbreviated units in the given ICU locale: the largest calendar unit (year, month, week, day,
// hour, minute, second) in which the two differ, counted whole, e.g. "5 sec. ago", "2 hr. ago",
// and "in 0 sec." for the same moment. Days and larger units follow the platform's time zone.
QString relativeDateTimeText(platform::WallTime date, platform::WallTime reference, const std::string& localeId);

}  // namespace norvanta::parent
