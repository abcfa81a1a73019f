#pragma once

// What keeps password work from crowding out everything else: a bounded share of the workers for
// hashing.

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace norvanta::standin {

// A bulkhead for slow work: at most `slots` pieces run at once and at most `waiting` more wait
// for a slot; a request beyond that is turned away at once rather than tie up one more worker.
// So slow work never holds more than slots + waiting workers, and every other request finds one.
class HashGate {
public:
    HashGate(std::size_t slots, std::size_t waiting) : slots_(slots < 1 ? 1 : slots), waitingCap_(waiting) {}
    HashGate(const HashGate&) = delete;
    HashGate& operator=(const HashGate&) = delete;

    // Takes a slot, waiting for one when all are taken; false, at once, when the waiting places
    // are full too.
    bool enter();
    void leave();

    // Slots a process may sensibly give hashing: half the cores it may run on, at least one.
    static std::size_t defaultSlots();

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t slots_;
    std::size_t waitingCap_;
    std::size_t running_ = 0;
    std::size_t waiting_ = 0;
};

}  // namespace norvanta::standin
