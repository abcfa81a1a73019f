#include "StandInServer.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <utility>

#include "CertificateChain.h"
#include "records/Records.h"

namespace norvanta::standin {

namespace {

// Bodies beyond this are refused (413) before they reach the service.
constexpr std::size_t maxBodyBytes = 1 << 20;

}  // namespace

struct StandInServer::Transport {
    CertificateChain chain;
    std::unique_ptr<httplib::SSLServer> server;
};

std::expected<std::unique_ptr<StandInServer>, std::string> StandInServer::start(ServiceOptions options, int port) {
    auto chain = CertificateChain::make();
    if (!chain) {
        return std::unexpected("could not make certificates: " + chain.error());
    }
    std::unique_ptr<StandInServer> self(new StandInServer());
    self->authorityPem_ = chain->authorityPem();
    self->transport_ = std::make_unique<Transport>();
    Transport& transport = *self->transport_;
    transport.chain = std::move(*chain);

    X509* certificate = transport.chain.server.get();
    EVP_PKEY* key = transport.chain.serverKey.get();
    transport.server = std::make_unique<httplib::SSLServer>([certificate, key](SSL_CTX& context) {
        return SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1 &&
               SSL_CTX_use_certificate(&context, certificate) == 1 && SSL_CTX_use_PrivateKey(&context, key) == 1 &&
               SSL_CTX_check_private_key(&context) == 1;
    });
    httplib::SSLServer& server = *transport.server;
    if (!server.is_valid()) {
        return std::unexpected(std::string("could not set up TLS"));
    }

    self->service_ = std::make_unique<StandInService>(std::move(options));
    StandInService* service = self->service_.get();
    auto forward = [service](const httplib::Request& request, httplib::Response& response) {
        ServiceRequest serviceRequest{request.method, request.target, request.get_header_value("Authorization"),
                                      request.body, request.remote_addr};
        ServiceReply reply = service->handle(serviceRequest);
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
    };
    const std::string everything = ".*";
    server.Get(everything, forward);
    server.Post(everything, forward);
    server.Put(everything, forward);
    server.Delete(everything, forward);
    server.Patch(everything, forward);
    server.Options(everything, forward);
    server.set_payload_max_length(maxBodyBytes);
    // Answers the transport refuses on its own (a malformed request, a body too large) still
    // carry an error body.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            if (!response.body.empty()) {
                return httplib::Server::HandlerResponse::Unhandled;
            }
            std::string message = response.status == 413   ? "Request body too large"
                                  : response.status == 404 ? "Not found"
                                                           : "Bad request";
            response.set_content(records::write(records::ErrorResponse{message}), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content(records::write(records::ErrorResponse{"Internal error"}), "application/json");
    });

    if (port == 0) {
        self->port_ = server.bind_to_any_port("127.0.0.1");
        if (self->port_ <= 0) {
            return std::unexpected(std::string("could not bind 127.0.0.1"));
        }
    } else {
        if (!server.bind_to_port("127.0.0.1", port)) {
            return std::unexpected("could not bind 127.0.0.1:" + std::to_string(port));
        }
        self->port_ = port;
    }
    service->setOrigin(self->origin());
    auto finished = std::make_shared<std::atomic<bool>>(false);
    self->thread_ = std::thread([&server, finished] {
        server.listen_after_bind();
        finished->store(true);
    });
    // stop() is only effective once the accept loop runs; wait for it so that a server stopped
    // right after starting does not leave the thread blocked in accept.
    while (!server.is_running() && !finished->load()) {
        std::this_thread::yield();
    }
    if (finished->load() && !server.is_running()) {
        self->thread_.join();
        return std::unexpected(std::string("the server stopped at once"));
    }
    return self;
}

StandInServer::~StandInServer() { stop(); }

std::string StandInServer::origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

void StandInServer::stop() {
    if (transport_ && transport_->server) {
        transport_->server->stop();
    }
    if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace norvanta::standin
