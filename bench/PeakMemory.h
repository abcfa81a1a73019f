#pragma once

// This process's own memory, as the benchmarks read it from /proc.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace norvanta::bench {

// A field of /proc/self/status in KiB ("VmHWM:", "VmRSS:"), or -1 where the system does not say.
inline long long statusKiB(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return -1;
    const std::size_t length = std::strlen(field);
    long long kib = -1;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::strncmp(line, field, length) == 0) {
            std::sscanf(line + length, "%lld", &kib);
            break;
        }
    }
    std::fclose(status);
    return kib;
}

// The peak resident memory of this process so far, in KiB (VmHWM), or -1 where the system does not
// say. The start-up benchmark's children report it at their first frame: a process's peak over its
// whole life also counts what it loads once its first frame is up (the application's network
// library, say), which is not start-up memory.
inline long long peakResidentKiB() { return statusKiB("VmHWM:"); }

// The resident memory of this process now, in KiB (VmRSS), or -1 where the system does not say.
inline long long residentKiB() { return statusKiB("VmRSS:"); }

// How much of this process's own executable file is resident, in KiB (the Rss of its mappings in
// /proc/self/smaps), or -1 where the system does not say. At the first frame it is what the start
// touched of the executable's code and data, rounded out to the blocks the kernel maps around each
// first touch: the start order's measure, and unlike time it does not move with the machine's load.
inline long long executableResidentKiB() {
    char executable[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", executable, sizeof executable - 1);
    if (length <= 0) return -1;
    executable[length] = '\0';
    std::FILE* maps = std::fopen("/proc/self/smaps", "r");
    if (maps == nullptr) return -1;
    long long kib = 0;
    bool inExecutable = false;
    char line[PATH_MAX + 256];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long long from = 0, to = 0;
        int pathAt = 0;
        // A mapping's first line: "from-to perms offset device inode   path".
        if (std::sscanf(line, "%llx-%llx %*s %*s %*s %*s %n", &from, &to, &pathAt) == 2 && pathAt > 0) {
            line[std::strcspn(line, "\n")] = '\0';
            inExecutable = std::strcmp(line + pathAt, executable) == 0;
            continue;
        }
        long long rss = 0;
        if (inExecutable && std::sscanf(line, "Rss: %lld kB", &rss) == 1) kib += rss;
    }
    std::fclose(maps);
    return kib;
}

}  // namespace norvanta::bench
