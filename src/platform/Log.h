#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace norvanta::platform {

// Writes one console line "[type] message". Lines go to standard output unless a sink is installed.
void log(std::string_view type, std::string_view message);

using LogSink = std::function<void(const std::string& line)>;
// Installs a sink for every line (an empty one restores standard output). Returns the previous one.
LogSink installLogSink(LogSink sink);

}  // namespace norvanta::platform
