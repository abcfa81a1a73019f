#pragma once

// A server on 127.0.0.1 that takes connections and never says a word: a TLS handshake with it
// waits until the client gives up (a request's own timeout is a minute by default). Shared by the
// transport's shutdown tests, the application's quit test and the start-up benchmark.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace norvanta::testing {

class SilentServer {
public:
    SilentServer() {
        socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ok_ = socket_ >= 0 && ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              ::listen(socket_, SOMAXCONN) == 0 &&
              ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() {
        for (int connection : accepted_) ::close(connection);
        if (socket_ >= 0) ::close(socket_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool ok() const { return ok_; }
    std::string origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
    // The same listener named as a plain-http origin.
    std::string plainOrigin() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Waits (bounded) until a client has connected; the connection stays open, unanswered, until
    // the server goes. Connections not taken here wait in the backlog, unanswered as well.
    bool acceptOne(std::chrono::milliseconds bound = std::chrono::seconds(10)) {
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, static_cast<int>(bound.count())) != 1) return false;
        const int connection = ::accept(socket_, nullptr, nullptr);
        if (connection < 0) return false;
        accepted_.push_back(connection);
        return true;
    }

private:
    int socket_ = -1;
    int port_ = 0;
    bool ok_ = false;
    std::vector<int> accepted_;
};

}  // namespace norvanta::testing
