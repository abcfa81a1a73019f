#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace norvanta::platform {

// Writes one console line "[type] message". Lines go to standard output unless a sink is installed.
void log(std::string_view type, std::string_view message);

using LogSink = std::function<void(const std::string& line)>;
// Installs a sink for every line (an empty one restores standard output). Returns the previous one.
LogSink installLogSink(LogSink sink);

// Captures every line written while it lives, for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> lines() const;
    bool contains(std::string_view fragment) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    LogSink previous_;
};

}  // namespace norvanta::platform
