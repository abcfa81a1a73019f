#pragma once

namespace norvanta::client {
class NetworkService;
}

namespace norvanta::app {

// The client every screen and state object of the application reaches the service through:
// NetworkService::shared(), unless another one was installed (tests point screens at their own
// service this way). Read at each use, so an installed client takes effect at once.
client::NetworkService& networkService();
// Installs `service` (nullptr restores the shared client). Install before screens start work.
void installNetworkService(client::NetworkService* service);

}  // namespace norvanta::app
