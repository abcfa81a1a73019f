#pragma once

// The stand-in on the network: HTTPS on 127.0.0.1 with a certificate chain made at start, every
// request handed to one StandInService. One event loop reads and writes every connection, so a
// slow or idle client holds only its socket; whole requests go to a pool of workers, so a slow
// request (a password hash) holds up no other. Connections are kept alive as a real service keeps
// them, answers go out without Nagle delay, and a port already in use is refused. Tests run it
// in-process on an ephemeral port; the norvanta-stand-in program runs it until interrupted.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <string>

#include "StandInService.h"

namespace norvanta::standin {

struct TransportOptions {
    // A request must arrive whole (TLS handshake, headers and body) within this time of its
    // first byte, and an answer must be taken within it; otherwise the connection is closed. A new
    // connection has this long for its handshake and first request together.
    std::chrono::milliseconds requestDeadline{10'000};
    // A kept-alive connection waits this long for its next request.
    std::chrono::milliseconds idleTimeout{60'000};
    // Bodies beyond this are refused (413), whatever their transfer coding.
    std::size_t maxBodyBytes = 1 << 20;
    // The most a connection buffers: the request line and headers, and each chunk's size line,
    // extensions and trailers, must fit in it (431 or 413 otherwise).
    std::size_t maxHeaderBytes = 16 * 1024;
    // A connection beyond these, once its request has come, takes the place of the connection
    // idle longest (kept alive and waiting between requests; at a source's own cap, that
    // source's), which is closed; so clients that connect and say nothing push no one out. When
    // none is idle it is refused: answered 503 with "Connection: close" while a few such clients
    // are under way, closed at once beyond that. The total is also kept below the process's
    // open-file limit, read at start, so that accepting never runs out of descriptors.
    std::size_t maxConnections = 1024;
    std::size_t maxConnectionsPerSource = 256;
    // A client beyond these has this long to complete its handshake and send its request.
    std::chrono::milliseconds refusalDeadline{1'000};
    // On stop, answers already being made have this long to go out.
    std::chrono::milliseconds stopGrace{5'000};
    // A connection is closed after this many requests, as real services do now and then.
    int maxRequestsPerConnection = 1000;
    // Threads answering requests; 0 takes four per hardware thread (at least 16), so that a few
    // password hashes at once leave threads for everything else.
    int workers = 0;
};

class StandInServer {
public:
    // Makes the certificates, binds 127.0.0.1:`port` (0 picks a free port) and starts serving.
    // The service's origin is set to "https://127.0.0.1:<port>". The error says what failed.
    static std::expected<std::unique_ptr<StandInServer>, std::string> start(ServiceOptions options, int port = 0,
                                                                            TransportOptions transport = {});
    ~StandInServer();  // stops serving and waits for the server's threads
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int port() const { return port_; }
    std::string origin() const;  // "https://127.0.0.1:<port>"
    const std::string& authorityPem() const { return authorityPem_; }
    StandInService& service() { return *service_; }

    // Connections accepted since the start.
    std::size_t connectionsAccepted() const;
    // The most connections served at once: maxConnections, lowered below the open-file limit.
    std::size_t connectionCap() const;

    // Stops accepting, closes idle connections and ends handshakes still waiting for their
    // client, answers 503 to requests waiting to hash a password, lets answers already being made
    // go out (within the stop grace) and then stops every thread; a hash that has started is the
    // only work it waits for past the grace.
    void stop();

    struct Transport;  // the network side, private to StandInServer.cpp

private:
    StandInServer() = default;

    std::unique_ptr<StandInService> service_;
    std::unique_ptr<Transport> transport_;
    std::string authorityPem_;
    int port_ = 0;
};

}  // namespace norvanta::standin
