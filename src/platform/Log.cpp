#include "Log.h"

#include <cstdio>
#include <mutex>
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

}  // namespace norvanta::platform
