#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace norvanta::parent {

// The child detail screen's tabs, in the order the tab bar shows them; the raw text is the title.
enum class ChildDetailTab { realTime, sitesBlocked, sitesAllowed };

inline constexpr std::array allChildDetailTabs{ChildDetailTab::realTime, ChildDetailTab::sitesBlocked,
                                               ChildDetailTab::sitesAllowed};

constexpr std::string_view rawValue(ChildDetailTab tab) {
    switch (tab) {
    case ChildDetailTab::realTime: return "Real-Time";
    case ChildDetailTab::sitesBlocked: return "Sites Blocked";
    case ChildDetailTab::sitesAllowed: return "Sites Allowed";
    }
    return {};
}

// The time windows of the Sites tabs, in the order the picker shows them; the raw text is the
// chip's label. "Today" is the last 24 hours, not the time since midnight.
enum class ActivityTimeFilter { realTime, last5Minutes, lastHour, today };

inline constexpr std::array allActivityTimeFilters{ActivityTimeFilter::realTime, ActivityTimeFilter::last5Minutes,
                                                   ActivityTimeFilter::lastHour, ActivityTimeFilter::today};

constexpr std::string_view rawValue(ActivityTimeFilter filter) {
    switch (filter) {
    case ActivityTimeFilter::realTime: return "Real-Time";
    case ActivityTimeFilter::last5Minutes: return "Last 5 min";
    case ActivityTimeFilter::lastHour: return "Last Hour";
    case ActivityTimeFilter::today: return "Today";
    }
    return {};
}

constexpr std::int64_t seconds(ActivityTimeFilter filter) {
    constexpr std::array<std::int64_t, 4> table{60, 300, 3600, 86400};
    return table[static_cast<std::size_t>(filter)];
}

// The case whose raw text is exactly `text`.
template <class Enum, std::size_t N>
constexpr std::optional<Enum> fromRawValue(const std::array<Enum, N>& cases, std::string_view text) {
    for (const Enum value : cases) {
        if (rawValue(value) == text) return value;
    }
    return std::nullopt;
}

}  // namespace norvanta::parent
