// A semaphore that lives in one step of a worker, signalled by a completion on another thread:
// the worker may destroy it as soon as its wait returns. Built twice: into the platform tests, and
// alone under the thread sanitizer, which sees a signal that still touches a destroyed semaphore
// (the address sanitizer cannot: that access happens inside the C library).

#include "platform/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace norvanta::platform {
namespace {

TEST(DispatchSemaphoreStress, MayBeDestroyedAsSoonAsAWaitReturns) {
    constexpr int rounds = 5000;
    std::atomic<DispatchSemaphore*> handedOver{nullptr};
    std::atomic<bool> stop{false};
    // The completion side: signals each semaphore it is handed, whenever the waiter has got to.
    std::thread completions([&] {
        for (int done = 0; done < rounds && !stop.load();) {
            if (DispatchSemaphore* semaphore = handedOver.exchange(nullptr)) {
                semaphore->signal();
                ++done;
            } else {
                std::this_thread::yield();
            }
        }
    });
    for (int round = 0; round < rounds; ++round) {
        auto semaphore = std::make_unique<DispatchSemaphore>(0);
        handedOver.store(semaphore.get());
        // Some rounds the signal comes before the wait, some while it blocks.
        if (round % 2 == 0) std::this_thread::yield();
        semaphore->wait();
        semaphore.reset();  // at once, as a worker's loop step ends
    }
    stop.store(true);
    completions.join();
}

}  // namespace
}  // namespace norvanta::platform
