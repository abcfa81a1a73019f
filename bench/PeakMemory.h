#pragma once

// The peak resident memory of this process so far, in KiB (VmHWM), or -1 where the system does not
// say. The start-up benchmark's children report it at their first frame: a process's peak over its
// whole life also counts what it loads once its first frame is up (the application's network
// library, say), which is not start-up memory.

#include <cstdio>
#include <cstring>

namespace norvanta::bench {

inline long long peakResidentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    long long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, "VmHWM:", 6) == 0) {
            std::sscanf(line + 6, "%lld", &kib);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

}  // namespace norvanta::bench
