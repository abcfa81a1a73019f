/*
 * Keeps the installed client in an atomic pointer and falls back to the shared client while none
 * is installed.
 */
#include "app/Services.h"

#include "client/NetworkService.h"

#include <atomic>

namespace norvanta::app {

namespace {
std::atomic<client::NetworkService*> installedService{nullptr};
}

client::NetworkService& networkService() {
    // This acquire pairs with the release store, so a reader that sees the pointer also sees the
    // service's setup.
    if (auto* installed = installedService.load(std::memory_order_acquire)) {
        return *installed;
    }
    return client::NetworkService::shared();
}

void installNetworkService(client::NetworkService* service) {
    installedService.store(service, std::memory_order_release);
}

}  // namespace norvanta::app
