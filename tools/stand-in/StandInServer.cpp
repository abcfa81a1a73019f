#include "StandInServer.h"

#include <openssl/ssl.h>
#include <sys/resource.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CertificateChain.h"
#include "records/Records.h"

namespace norvanta::standin {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;

namespace {
class Connection;

// How a new connection is taken.
enum class Admission {
    serve,
    refuse,  // answered 503 and closed
    drop,    // closed at once: even refusals are at their limit
};

// Descriptors kept back from connections, out of an open-file limit of `limit`: for the listening
// socket, the event loop and files, and for refusing clients politely.
std::size_t reservedDescriptors(std::size_t limit) { return std::min<std::size_t>(limit / 2, 64); }

// Refused clients answered at once; beyond these a refused client is closed without an answer,
// so that refusing cannot itself use up the descriptors kept back for it.
constexpr std::size_t refusalsAtOnce = 32;

// Accepting again after the process ran out of descriptors waits for a connection to close, or
// this long.
constexpr auto acceptPause = std::chrono::milliseconds(100);

}  // namespace

struct StandInServer::Transport {
    Transport(TransportOptions givenOptions, StandInService& givenService)
        : options(givenOptions), service(givenService) {
        connectionCap = options.maxConnections;
        refusalCap = refusalsAtOnce;
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
            std::size_t reserved = reservedDescriptors(descriptors);
            connectionCap = std::min(connectionCap, descriptors - reserved);
            refusalCap = std::min(refusalCap, reserved / 2);
        }
    }

    // Counts open connections per source; one that would pass a limit is refused, or dropped when
    // refusals are at theirs too.
    Admission admit(const std::string& source) {
        std::lock_guard lock(countsMutex);
        std::size_t& fromSource = openBySource[source];
        if (open < connectionCap && fromSource < options.maxConnectionsPerSource) {
            ++open;
            ++fromSource;
            return Admission::serve;
        }
        if (fromSource == 0) openBySource.erase(source);
        if (refusing < refusalCap) {
            ++refusing;
            return Admission::refuse;
        }
        return Admission::drop;
    }
    void release(Connection* connection, const std::string& source, bool refused) {
        std::lock_guard lock(countsMutex);
        live.erase(connection);
        if (refused) {
            --refusing;
        } else {
            --open;
            if (auto found = openBySource.find(source); found != openBySource.end() && --found->second == 0) {
                openBySource.erase(found);
            }
        }
        if (stopping) {
            if (live.empty()) drained.notify_all();
        } else if (acceptPaused) {
            net::post(acceptStrand, [this] { resumeAccepting(); });
        }
    }

    void accept();
    // Out of descriptors: accepting again at once would only fail again, as fast as the loop
    // can turn, while the waiting clients stay in the backlog.
    void pauseAccepting();
    void resumeAccepting();

    // Declared in this order so that connections, which die with the event loop, outlive
    // neither the counts nor the TLS context they use.
    TransportOptions options;
    StandInService& service;
    CertificateChain chain;
    std::atomic<std::size_t> accepted{0};
    std::size_t connectionCap = 0;
    std::size_t refusalCap = 0;
    std::mutex countsMutex;
    std::condition_variable drained;  // the last connection closed while stopping
    std::size_t open = 0;
    std::size_t refusing = 0;
    std::unordered_map<std::string, std::size_t> openBySource;
    std::unordered_map<Connection*, std::weak_ptr<Connection>> live;
    std::atomic<bool> stopping{false};  // changed under countsMutex, so that waiting for the drain sees it
    bool acceptPaused = false;          // under countsMutex
    net::ssl::context tls{net::ssl::context::tls_server};
    net::io_context io;
    // Keeps the loop running while a stop waits for answers still being made by the workers: by
    // then the loop may have nothing else to wait for.
    net::executor_work_guard<net::io_context::executor_type> keepRunning = net::make_work_guard(io);
    net::strand<net::io_context::executor_type> acceptStrand = net::make_strand(io);
    tcp::acceptor acceptor{acceptStrand};
    net::steady_timer acceptTimer{acceptStrand};
    std::unique_ptr<net::thread_pool> workers;
    std::vector<std::thread> loopThreads;
    bool stopped = false;
};

namespace {

std::string errorBody(std::string message) { return records::write(records::ErrorResponse{std::move(message)}); }

// One client connection: TLS, then requests read whole under a deadline, answered by a worker,
// written back, and the connection kept for the next one. A refused connection reads one request
// and answers it 503. Everything a connection does runs on its own strand.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Transport = StandInServer::Transport;

    Connection(Transport& transport, tcp::socket socket, std::string source, bool refused)
        : transport_(transport),
          stream_(std::move(socket), transport.tls),
          source_(std::move(source)),
          refused_(refused),
          buffer_(transport.options.maxHeaderBytes) {}
    ~Connection() { transport_.release(this, source_, refused_); }

    // The handshake and the first request share one deadline: a client that connects and says
    // nothing holds its socket no longer than one that is slow to send a request.
    void start() {
        lowest().expires_after(deadline());
        stream_.async_handshake(net::ssl::stream_base::server, [self = shared_from_this()](beast::error_code error) {
            if (!error) self->awaitRequest();
        });
    }

    auto executor() { return lowest().get_executor(); }

    // The server is stopping: a connection between requests takes no more of them, one whose
    // request has begun to arrive is answered first (and closed after it). Only the receiving
    // side is shut: a request already received, in the kernel or on its way to this strand, is
    // still read whole and answered; after it the read sees the end.
    void closeIfIdle() {
        if (busy_) return;
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_receive, ignored);
    }

private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }
    std::chrono::milliseconds deadline() const {
        return refused_ ? transport_.options.refusalDeadline : transport_.options.requestDeadline;
    }

    // Waits (up to the idle time) for the first bytes of the next request; the request's own
    // deadline starts with them. Before the first request the deadline set at the start runs on.
    void awaitRequest() {
        parser_.emplace();
        parser_->body_limit(transport_.options.maxBodyBytes);
        parser_->header_limit(static_cast<std::uint32_t>(transport_.options.maxHeaderBytes));
        if (buffer_.size() > 0) {
            readHeader();
            return;
        }
        if (served_ > 0) lowest().expires_after(transport_.options.idleTimeout);
        stream_.async_read_some(buffer_.prepare(std::min<std::size_t>(4096, buffer_.max_size())),
                                [self = shared_from_this()](beast::error_code error, std::size_t count) {
                                    if (error) return;
                                    self->buffer_.commit(count);
                                    self->readHeader();
                                });
    }

    void readHeader() {
        busy_ = true;
        lowest().expires_after(deadline());
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = shared_from_this()](beast::error_code error, std::size_t) { self->onHeader(error); });
    }

    void onHeader(beast::error_code error) {
        if (error) {
            refuseOnError(error);
            return;
        }
        if (refused_) {
            refuse(http::status::service_unavailable, "The service is busy; try again shortly");
            return;
        }
        const auto& request = parser_->get();
        // Bodies are taken as sent: a coded one would be inflated past any limit, so it is refused
        // before it is read.
        auto coding = request[http::field::content_encoding];
        if (!coding.empty() && !beast::iequals(coding, "identity")) {
            refuse(http::status::unsupported_media_type, "Unsupported content encoding");
            return;
        }
        auto transferCoding = request[http::field::transfer_encoding];
        if (!transferCoding.empty() && !beast::iequals(transferCoding, "chunked")) {
            refuse(http::status::not_implemented, "Unsupported transfer encoding");
            return;
        }
        if (auto length = parser_->content_length(); length && *length > transport_.options.maxBodyBytes) {
            refuse(http::status::payload_too_large, "Request body too large");
            return;
        }
        if (beast::iequals(request[http::field::expect], "100-continue")) {
            continue_.emplace(http::status::continue_, request.version());
            http::async_write(stream_, *continue_, [self = shared_from_this()](beast::error_code error, std::size_t) {
                if (!error) self->readBody();
            });
            return;
        }
        readBody();
    }

    void readBody() {
        http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
            if (error) {
                self->refuseOnError(error);
            } else {
                self->answer();
            }
        });
    }

    // A request the transport cannot take: answered when the client is still there to read it,
    // and the connection closed, as what follows on it cannot be trusted.
    void refuseOnError(beast::error_code error) {
        if (error == http::error::body_limit) {
            refuse(http::status::payload_too_large, "Request body too large");
        } else if (error == http::error::header_limit) {
            refuse(http::status::request_header_fields_too_large, "Request headers too large");
        } else if (error == http::error::buffer_overflow) {
            // A chunk's size line, extensions or trailers that do not fit the buffer.
            refuse(http::status::payload_too_large, "Chunk metadata too large");
        } else if (error.category() == http::make_error_code(http::error::bad_target).category()) {
            refuse(http::status::bad_request, "Bad request");
        }
        // Otherwise the client went away or ran out of time: nothing to answer.
    }

    void refuse(http::status status, std::string message) {
        write(static_cast<int>(status), errorBody(std::move(message)), false);
    }

    void answer() {
        auto request = parser_->release();
        ServiceRequest serviceRequest{std::string(request.method_string()), std::string(request.target()),
                                      std::string(request[http::field::authorization]), std::move(request.body()),
                                      source_};
        bool keepAlive = request.keep_alive() && ++served_ < transport_.options.maxRequestsPerConnection;
        lowest().expires_never();
        net::post(*transport_.workers,
                  [self = shared_from_this(), serviceRequest = std::move(serviceRequest), keepAlive]() mutable {
                      ServiceReply reply = self->transport_.service.handle(serviceRequest);
                      net::post(self->lowest().get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
                          self->write(reply.status, std::move(reply.body), keepAlive);
                      });
                  });
    }

    void write(int status, std::string body, bool keepAlive) {
        // A stopping server answers what it was asked and takes no further request.
        keepAlive = keepAlive && !transport_.stopping;
        response_.emplace(static_cast<http::status>(status), 11);
        response_->set(http::field::content_type, "application/json");
        response_->body() = std::move(body);
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        lowest().expires_after(transport_.options.requestDeadline);
        http::async_write(stream_, *response_,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              self->busy_ = false;
                              if (error) return;
                              if (keepAlive) {
                                  self->awaitRequest();
                              } else {
                                  beast::error_code ignored;
                                  self->lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
                              }
                          });
    }

    Transport& transport_;
    beast::ssl_stream<beast::tcp_stream> stream_;
    std::string source_;
    bool refused_;
    // Bounded, so that no header, chunk extension or trailer grows it past the header limit.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> response_;
    int served_ = 0;
    bool busy_ = false;  // from a request's first bytes until its answer is written
};

}  // namespace

void StandInServer::Transport::accept() {
    acceptor.async_accept(net::make_strand(io), [this](beast::error_code error, tcp::socket socket) {
        if (error == net::error::operation_aborted || !acceptor.is_open() || stopping) return;
        if (error == boost::system::errc::too_many_files_open ||
            error == boost::system::errc::too_many_files_open_in_system ||
            error == boost::system::errc::no_buffer_space || error == boost::system::errc::not_enough_memory) {
            pauseAccepting();
            return;
        }
        if (!error) {
            accepted.fetch_add(1);
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            auto remote = socket.remote_endpoint(ignored);
            std::string source = ignored ? std::string() : remote.address().to_string();
            Admission admission = admit(source);
            if (admission != Admission::drop) {
                auto connection = std::make_shared<Connection>(*this, std::move(socket), std::move(source),
                                                               admission == Admission::refuse);
                {
                    std::lock_guard lock(countsMutex);
                    live.emplace(connection.get(), connection);
                }
                // On its strand, as a stop may reach the connection at the same time.
                net::post(connection->executor(), [connection] { connection->start(); });
            }
        }
        accept();
    });
}

void StandInServer::Transport::pauseAccepting() {
    {
        std::lock_guard lock(countsMutex);
        acceptPaused = true;
    }
    acceptTimer.expires_after(acceptPause);
    acceptTimer.async_wait([this](beast::error_code error) {
        if (!error) resumeAccepting();
    });
}

void StandInServer::Transport::resumeAccepting() {
    {
        std::lock_guard lock(countsMutex);
        if (!acceptPaused || stopping) return;
        acceptPaused = false;
    }
    acceptTimer.cancel();
    accept();
}

std::expected<std::unique_ptr<StandInServer>, std::string> StandInServer::start(ServiceOptions options, int port,
                                                                                TransportOptions transportOptions) {
    auto chain = CertificateChain::make();
    if (!chain) {
        return std::unexpected("could not make certificates: " + chain.error());
    }
    std::unique_ptr<StandInServer> self(new StandInServer());
    self->authorityPem_ = chain->authorityPem();
    self->service_ = std::make_unique<StandInService>(std::move(options));
    if (auto loaded = self->service_->loadState(); !loaded) {
        return std::unexpected(loaded.error());
    }
    self->transport_ = std::make_unique<Transport>(transportOptions, *self->service_);
    Transport& transport = *self->transport_;
    transport.chain = std::move(*chain);

    SSL_CTX* context = transport.tls.native_handle();
    if (SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_use_certificate(context, transport.chain.server.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context, transport.chain.serverKey.get()) != 1 ||
        SSL_CTX_check_private_key(context) != 1) {
        return std::unexpected(std::string("could not set up TLS"));
    }

    // SO_REUSEADDR only: a restarted stand-in may take its port back from connections still
    // closing, but never share it with one that is listening (which SO_REUSEPORT would allow).
    beast::error_code error;
    tcp::endpoint endpoint(net::ip::make_address_v4("127.0.0.1"), static_cast<unsigned short>(port));
    auto& acceptor = transport.acceptor;
    acceptor.open(endpoint.protocol(), error);
    if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
    if (!error) acceptor.bind(endpoint, error);
    if (error == net::error::address_in_use) {
        return std::unexpected("127.0.0.1:" + std::to_string(port) + " is already in use by another program");
    }
    if (!error) acceptor.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        return std::unexpected("could not listen on 127.0.0.1:" + std::to_string(port) + ": " + error.message());
    }
    self->port_ = acceptor.local_endpoint().port();
    self->service_->setOrigin(self->origin());

    int workers = transportOptions.workers;
    if (workers <= 0) {
        workers = std::max(16, 4 * static_cast<int>(std::thread::hardware_concurrency()));
    }
    transport.workers = std::make_unique<net::thread_pool>(static_cast<std::size_t>(workers));
    transport.accept();
    for (int i = 0; i < 2; ++i) {
        transport.loopThreads.emplace_back([&transport] { transport.io.run(); });
    }
    return self;
}

StandInServer::~StandInServer() { stop(); }

std::string StandInServer::origin() const { return "https://127.0.0.1:" + std::to_string(port_); }

std::size_t StandInServer::connectionsAccepted() const { return transport_ ? transport_->accepted.load() : 0; }

std::size_t StandInServer::connectionCap() const { return transport_ ? transport_->connectionCap : 0; }

void StandInServer::stop() {
    if (!transport_ || transport_->stopped) return;
    Transport& transport = *transport_;
    transport.stopped = true;
    net::post(transport.acceptStrand, [&transport] {
        beast::error_code ignored;
        transport.acceptor.close(ignored);
        transport.acceptTimer.cancel();
    });
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard lock(transport.countsMutex);
        transport.stopping = true;
        for (auto& [key, weak] : transport.live) {
            if (auto connection = weak.lock()) open.push_back(std::move(connection));
        }
    }
    // Outside the lock: the last reference to a connection may be dropped here, and its end takes
    // the lock.
    for (auto& connection : open) {
        net::post(connection->executor(), [connection] { connection->closeIfIdle(); });
    }
    open.clear();
    {
        // Answers being made go out; a client that never takes its answer is cut off by the grace.
        std::unique_lock lock(transport.countsMutex);
        transport.drained.wait_for(lock, transport.options.stopGrace, [&] { return transport.live.empty(); });
    }
    transport.keepRunning.reset();
    if (transport.workers) {
        transport.workers->stop();
        transport.workers->join();
    }
    transport.io.stop();
    for (auto& thread : transport.loopThreads) thread.join();
    transport.loopThreads.clear();
}

}  // namespace norvanta::standin
