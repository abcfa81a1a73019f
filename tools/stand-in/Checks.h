#pragma once

// Small checks on the texts clients send: trimming, case, and the limits every stored text has,
// so that no client can make the stand-in keep (and hand back to every family member) a text of
// any size it likes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace norvanta::standin {

std::string trimmed(std::string_view text);
std::string lowerAscii(std::string_view text);

// Characters as a person counts them closely enough for a length rule: UTF-8 lead bytes.
std::size_t characterCount(std::string_view text);

// The longest texts the stand-in keeps, in characters.
namespace limits {
inline constexpr std::size_t name = 100;  // people, children, devices, families, networks
inline constexpr std::size_t email = 254;
inline constexpr std::size_t phone = 32;
inline constexpr std::size_t password = 1024;
inline constexpr std::size_t identifier = 128;  // identifiers a device makes up for itself
inline constexpr std::size_t deviceType = 64;
inline constexpr std::size_t url = 2048;
}  // namespace limits

// "<field> must be at most N characters" when `text` is longer than `limit`.
std::optional<std::string> lengthProblem(std::string_view field, std::string_view text, std::size_t limit);

std::optional<std::string> emailProblem(std::string_view email);
std::optional<std::string> passwordProblem(std::string_view password);
std::optional<std::string> birthYearProblem(const std::optional<std::int64_t>& year, platform::WallTime now);

bool isIPAddress(const std::string& text);
std::optional<std::int64_t> nonNegativeInteger(const std::string& text);

}  // namespace norvanta::standin
