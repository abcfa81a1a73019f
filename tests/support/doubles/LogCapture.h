#pragma once

#include "platform/Log.h"

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace norvanta::platform {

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
