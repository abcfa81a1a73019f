/*
 * Routes every log line into a mutex-guarded list while the capture lives, then reinstalls the
 * sink that was active before.
 */
#include "doubles/LogCapture.h"

#include <utility>

namespace norvanta::platform {

LogCapture::LogCapture() {
    // Captured lines are not passed on to the previous sink.
    previous_ = installLogSink([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() { installLogSink(std::move(previous_)); }

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_) {
        // An empty fragment matches any line, but there is still no match when nothing was
        // captured.
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace norvanta::platform
