// Quitting while a keychain call waits for a Secret Service that does not answer: the call must
// return at once, as a failure, instead of holding the process until D-Bus gives up.

#include "Patience.h"
#include "TempFolder.h"

#include "platform/Keychain.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <vector>

using namespace norvanta::platform;
using namespace std::chrono_literals;

namespace {

// A session bus that takes connections and never says a word.
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path) {
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ok_ = socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(socket_, 16) == 0;
    }
    ~SilentBus() {
        for (int connection : connections_) ::close(connection);
        if (socket_ >= 0) ::close(socket_);
    }
    bool ok() const { return ok_; }

    // Whether a client connected within `limit` (a bound for a very busy machine, not a wait):
    // its connection is taken and kept open, and nothing is ever said on it.
    bool tookAConnection(std::chrono::milliseconds limit) {
        pollfd entry{socket_, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(limit.count())) <= 0) return false;
        const int connection = ::accept(socket_, nullptr, nullptr);
        if (connection < 0) return false;
        connections_.push_back(connection);
        return true;
    }

private:
    int socket_ = -1;
    bool ok_ = false;
    std::vector<int> connections_;
};

TEST(SecretServiceKeychain, CancelPendingEndsACallWaitingForTheServiceAndEveryLaterOne) {
    TempFolder folder;
    const auto socketPath = folder / "silent-bus";
    SilentBus bus(socketPath);
    ASSERT_TRUE(bus.ok());
    const std::string address = "unix:path=" + socketPath.string();
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    ::unsetenv("DISPLAY");

    // Made once for the process and never destroyed: GLib may still hold the silent connection.
    static auto* keychain = new SecretServiceKeychain;
    auto waiting =
        std::async(std::launch::async, [] { return keychain->copyMatching("app.norvanta.credentials", "authToken"); });
    // The call is waiting on the bus, which took its connection and never answers; without a
    // cancel it would wait for D-Bus's own timeout.
    ASSERT_TRUE(bus.tookAConnection(norvanta::testing::patience)) << "the call never reached the bus";
    ASSERT_EQ(waiting.wait_for(0s), std::future_status::timeout);

    keychain->cancelPending();
    ASSERT_EQ(waiting.wait_for(20s), std::future_status::ready);
    EXPECT_EQ(waiting.get().status, KeychainStatus::failure);

    // Later calls fail at once, and nothing moves to memory: an add is not kept anywhere.
    EXPECT_EQ(keychain->add("app.norvanta.credentials", "authToken", Bytes{1, 2, 3}), KeychainStatus::failure);
    EXPECT_EQ(keychain->copyMatching("app.norvanta.credentials", "authToken").status, KeychainStatus::failure);
    EXPECT_EQ(keychain->remove("app.norvanta.credentials", "authToken"), KeychainStatus::failure);
    EXPECT_FALSE(keychain->isLive());
}

}  // namespace
