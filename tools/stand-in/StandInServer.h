#pragma once

// The stand-in on the network: HTTPS on 127.0.0.1 with a certificate chain made at start, every
// request handed to one StandInService. Tests run it in-process on an ephemeral port; the
// norvanta-stand-in program runs it until interrupted.

#include <expected>
#include <memory>
#include <string>
#include <thread>

#include "StandInService.h"

namespace norvanta::standin {

class StandInServer {
public:
    // Makes the certificates, binds 127.0.0.1:`port` (0 picks a free port) and starts serving.
    // The service's origin is set to "https://127.0.0.1:<port>". The error says what failed.
    static std::expected<std::unique_ptr<StandInServer>, std::string> start(ServiceOptions options, int port = 0);
    ~StandInServer();  // stops serving and waits for the server thread
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    int port() const { return port_; }
    std::string origin() const;  // "https://127.0.0.1:<port>"
    const std::string& authorityPem() const { return authorityPem_; }
    StandInService& service() { return *service_; }

    void stop();

private:
    struct Transport;
    StandInServer() = default;

    std::unique_ptr<StandInService> service_;
    std::unique_ptr<Transport> transport_;
    std::thread thread_;
    std::string authorityPem_;
    int port_ = 0;
};

}  // namespace norvanta::standin
