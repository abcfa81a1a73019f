#include "Log.h"

#include <cstdio>
#include <utility>

namespace norvanta::platform {

namespace {

// One lock for the sink and the write, so lines from different threads never interleave and a
// sink is never called after it has been replaced.
std::mutex& logMutex() {
    static std::mutex mutex;
    return mutex;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void log(std::string_view type, std::string_view message) {
    std::string line;
    line.reserve(type.size() + message.size() + 3);
    line.append("[").append(type).append("] ").append(message);

    std::lock_guard lock(logMutex());
    if (LogSink& sink = currentSink()) {
        sink(line);
        return;
    }
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

LogSink installLogSink(LogSink sink) {
    std::lock_guard lock(logMutex());
    return std::exchange(currentSink(), std::move(sink));
}

LogCapture::LogCapture() {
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
        if (line.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace norvanta::platform
