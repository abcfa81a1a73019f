#pragma once

// The kinds of device a parent enrols by hand; the raw value is what a ManualEnrollmentRequest's
// `deviceType` carries and is the case's identity (equality, hashing, list rows).

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

namespace norvanta::records {

enum class ManualDeviceType { playstation, xbox, nintendo, smarttv, other };

// Every case, in presentation order.
inline constexpr std::array<ManualDeviceType, 5> allManualDeviceTypes{
    ManualDeviceType::playstation, ManualDeviceType::xbox,  ManualDeviceType::nintendo,
    ManualDeviceType::smarttv,     ManualDeviceType::other,
};

constexpr std::string_view rawValue(ManualDeviceType type) {
    switch (type) {
    case ManualDeviceType::playstation: return "playstation";
    case ManualDeviceType::xbox: return "xbox";
    case ManualDeviceType::nintendo: return "nintendo";
    case ManualDeviceType::smarttv: return "smarttv";
    case ManualDeviceType::other: return "other";
    }
    return {};
}

// The case whose raw value equals `raw` exactly (letter case included), else none.
constexpr std::optional<ManualDeviceType> manualDeviceTypeFromRawValue(std::string_view raw) {
    for (ManualDeviceType type : allManualDeviceTypes) {
        if (rawValue(type) == raw) {
            return type;
        }
    }
    return std::nullopt;
}

}  // namespace norvanta::records

template <>
struct std::hash<norvanta::records::ManualDeviceType> {
    std::size_t operator()(norvanta::records::ManualDeviceType type) const noexcept {
        return std::hash<std::string_view>{}(norvanta::records::rawValue(type));
    }
};
