#include "HashGate.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace norvanta::standin {

bool HashGate::enter() {
    std::unique_lock lock(mutex_);
    if (running_ >= slots_) {
        if (waiting_ >= waitingCap_) return false;
        ++waiting_;
        freed_.wait(lock, [&] { return running_ < slots_; });
        --waiting_;
    }
    ++running_;
    return true;
}

void HashGate::leave() {
    {
        std::lock_guard lock(mutex_);
        --running_;
    }
    freed_.notify_one();
}

std::size_t HashGate::defaultSlots() {
    // The cores this process may run on (taskset and container limits included), not the machine's.
    std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        cores = std::max(1, CPU_COUNT(&set));
    }
    return std::max<std::size_t>(1, cores / 2);
}

}  // namespace norvanta::standin
