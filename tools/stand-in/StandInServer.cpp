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
#include <cstdint>
#include <iterator>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CertificateChain.h"
#include "RequestTarget.h"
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
    // Beyond a cap: its request is read under the refusal deadline, and then it takes a place
    // free or idle by then, or is answered 503 and closed.
    overCap,
    drop,  // closed at once: even refusals are at their limit
};

// Descriptors kept back from connections, out of an open-file limit of `limit`: for the listening
// socket, the event loop and files, and for refusing clients politely.
std::size_t reservedDescriptors(std::size_t limit) { return std::min<std::size_t>(limit / 2, 64); }

// Clients beyond the caps read at once (to take an idle connection's place or be refused);
// beyond these such a client is closed without an answer, so that refusing cannot itself use up
// the descriptors kept back for it.
constexpr std::size_t refusalsAtOnce = 32;

// Idle connections closed to make room whose descriptors may not be free yet: the newcomer is
// let in before the one that made room for it is closed on its own strand.
constexpr std::size_t closingsAtOnce = 16;

// Accepting again after the process ran out of descriptors waits for a connection to close, or
// this long.
constexpr auto acceptPause = std::chrono::milliseconds(100);

// Where a connection stands in the transport's counts, changed under their lock (but for
// `answeredAt`, see there).
struct Standing {
    Connection* connection = nullptr;
    std::string source;
    bool overCap = false;  // counted among the refusals, see Admission::overCap
    // Waiting for its next request with none under way: the kind of connection that makes room
    // for a newcomer at a cap. A new connection is not one until it has been answered.
    bool idle = false;
    // Closed to make room: no longer counted as open, but its descriptor may not be free yet.
    bool madeRoom = false;
    // When its last answer began to go out: idle connections are ordered by it, as its client
    // may act on the answer (and another connection be answered) before the write's completion
    // has run here. Set on the connection's strand while it is in no idle list, so that no other
    // thread reads it meanwhile.
    std::uint64_t answeredAt = 0;
    std::list<Standing*>::iterator amongAll;
    std::list<Standing*>::iterator amongSource;
};

}  // namespace

struct StandInServer::Transport {
    Transport(TransportOptions givenOptions, StandInService& givenService)
        : options(givenOptions), service(givenService) {
        connectionCap = options.maxConnections;
        refusalCap = refusalsAtOnce;
        closingCap = closingsAtOnce;
        rlimit limit{};
        if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            auto descriptors = static_cast<std::size_t>(limit.rlim_cur);
            std::size_t reserved = reservedDescriptors(descriptors);
            connectionCap = std::min(connectionCap, descriptors - reserved);
            refusalCap = std::min(refusalCap, reserved / 2);
            closingCap = std::min(closingCap, reserved / 4);
        }
    }

    // Counts open connections per source. One that would pass a cap is counted among the
    // refusals until its request has come (see claimPlace), or dropped when refusals are at
    // their limit too.
    Admission admit(Standing& newcomer) {
        std::lock_guard lock(countsMutex);
        Source& fromSource = sources[newcomer.source];
        if (open < connectionCap && fromSource.open < options.maxConnectionsPerSource) {
            ++open;
            ++fromSource.open;
            return Admission::serve;
        }
        if (fromSource.open == 0) sources.erase(newcomer.source);
        newcomer.overCap = true;
        if (refusing < refusalCap) {
            ++refusing;
            return Admission::overCap;
        }
        return Admission::drop;
    }

    // A connection beyond a cap has sent its request: it takes a place freed meanwhile, or the
    // place of the connection idle longest (its own source's when it is at that source's cap), as
    // an idle kept-alive connection may be closed at any time and its client opens another when
    // it needs one. Waiting for the request first means that clients which connect and say
    // nothing push no one out. False when no place is free or idle: every connection it could
    // replace is busy. `madeRoom` is then the connection to close.
    bool claimPlace(Standing& newcomer, std::shared_ptr<Connection>& madeRoom) {
        std::lock_guard lock(countsMutex);
        Source& fromSource = sources[newcomer.source];
        bool sourceFull = fromSource.open >= options.maxConnectionsPerSource;
        if ((sourceFull || open >= connectionCap) && closing < closingCap) {
            std::list<Standing*>& candidates = sourceFull ? fromSource.idle : idle;
            if (!candidates.empty()) madeRoom = makeRoom(*candidates.front());
        }
        if (open < connectionCap && fromSource.open < options.maxConnectionsPerSource) {
            ++open;
            ++fromSource.open;
            --refusing;
            newcomer.overCap = false;
            return true;
        }
        if (fromSource.open == 0) sources.erase(newcomer.source);
        return false;
    }

    // Takes an idle connection out of the counts; under countsMutex. Its descriptor counts among
    // those closing until it is gone.
    std::shared_ptr<Connection> makeRoom(Standing& victim) {
        leaveIdle(victim);
        victim.madeRoom = true;
        --open;
        ++closing;
        // Left in `sources` when it reaches none: the newcomer may be from the same source.
        --sources[victim.source].open;
        auto found = live.find(victim.connection);
        // An empty pointer when the connection is ending already: its end releases its place.
        return found == live.end() ? nullptr : found->second.lock();
    }

    // A served connection now waits for its next request.
    void waitsForRequest(Standing& standing) {
        std::lock_guard lock(countsMutex);
        if (standing.madeRoom || standing.idle) return;
        auto source = sources.find(standing.source);
        if (source == sources.end()) return;
        standing.idle = true;
        auto byAnswer = [&standing](std::list<Standing*>& list) {
            auto at = list.end();
            while (at != list.begin() && (*std::prev(at))->answeredAt > standing.answeredAt) --at;
            return list.insert(at, &standing);
        };
        standing.amongAll = byAnswer(idle);
        standing.amongSource = byAnswer(source->second.idle);
    }
    // A request begins to arrive; false when the connection was closed to make room and must not
    // take it.
    bool requestBegins(Standing& standing) {
        std::lock_guard lock(countsMutex);
        if (standing.madeRoom) return false;
        leaveIdle(standing);
        return true;
    }
    void leaveIdle(Standing& standing) {  // under countsMutex
        if (!standing.idle) return;
        standing.idle = false;
        idle.erase(standing.amongAll);
        if (auto source = sources.find(standing.source); source != sources.end()) {
            source->second.idle.erase(standing.amongSource);
        }
    }

    void release(Standing& standing) {
        std::lock_guard lock(countsMutex);
        live.erase(standing.connection);
        if (standing.overCap) {
            --refusing;
        } else if (auto source = sources.find(standing.source); standing.madeRoom) {
            --closing;  // no longer counted as open since it made room
            if (source != sources.end() && source->second.open == 0) sources.erase(source);
        } else {
            leaveIdle(standing);
            --open;
            if (source != sources.end() && --source->second.open == 0) sources.erase(source);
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
    std::size_t closingCap = 0;
    std::mutex countsMutex;
    std::condition_variable drained;  // the last connection closed while stopping
    std::size_t open = 0;
    std::size_t refusing = 0;
    std::size_t closing = 0;
    struct Source {
        std::size_t open = 0;
        std::list<Standing*> idle;  // longest idle first
    };
    std::unordered_map<std::string, Source> sources;
    std::list<Standing*> idle;  // every source's, longest idle first
    std::atomic<std::uint64_t> answers{0};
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
// written back, and the connection kept for the next one. A connection beyond a cap reads one
// request and is then served in an idle one's place or answered 503. Everything a connection
// does runs on its own strand.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    using Transport = StandInServer::Transport;

    Connection(Transport& transport, tcp::socket socket, Standing standing)
        : transport_(transport),
          stream_(std::move(socket), transport.tls),
          standing_(std::move(standing)),
          buffer_(transport.options.maxHeaderBytes) {
        standing_.connection = this;
    }
    ~Connection() { transport_.release(standing_); }

    // The handshake and the first request share one deadline: a client that connects and says
    // nothing holds its socket no longer than one that is slow to send a request.
    void start() {
        lowest().expires_after(deadline());
        // Accepted as the stop began, after it had gathered the connections to end: this one ends
        // as closeIfIdle would have it.
        if (transport_.stopping) shutReceiving();
        stream_.async_handshake(net::ssl::stream_base::server, [self = shared_from_this()](beast::error_code error) {
            if (error) return;
            self->awaitRequest();
        });
    }

    auto executor() { return lowest().get_executor(); }

    // The server is stopping: a connection between requests takes no more of them, one whose
    // request has begun to arrive is answered first (and closed after it). Only the receiving
    // side is shut: a request already received, in the kernel or on its way to this strand, is
    // still read whole and answered; after it the read sees the end, and the connection ends with
    // a close_notify (awaitRequest). A handshake under way ends the same way: what its client has
    // sent is still read, so one whose last flight has come finishes (and its request, if it
    // came too, is answered), while one that waits for more from its client sees the end at
    // once and is closed, as TLS has no close_notify before the handshake is done. Waiting for
    // it instead would let any client that sends a ClientHello and nothing more hold every stop
    // for the whole grace.
    void closeIfIdle() {
        if (busy_) return;
        shutReceiving();
    }

    // The connection was idle and a newcomer has taken its place: its wait for the next request is
    // cut short, and the wait's end closes it (closeNotified), which is what frees its descriptor;
    // its client sees the end of an idle connection and opens another.
    void closeToMakeRoom() { lowest().cancel(); }

private:
    beast::tcp_stream& lowest() { return beast::get_lowest_layer(stream_); }
    void shutReceiving() {
        beast::error_code ignored;
        lowest().socket().shutdown(tcp::socket::shutdown_receive, ignored);
    }
    std::chrono::milliseconds deadline() const {
        return standing_.overCap ? transport_.options.refusalDeadline : transport_.options.requestDeadline;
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
        if (served_ > 0) {
            lowest().expires_after(transport_.options.idleTimeout);
            transport_.waitsForRequest(standing_);
        }
        stream_.async_read_some(buffer_.prepare(std::min<std::size_t>(4096, buffer_.max_size())),
                                [self = shared_from_this()](beast::error_code error, std::size_t count) {
                                    // Closed to make room, perhaps just as the request came: its
                                    // client finds the connection closed, as after an idle timeout.
                                    if (!self->transport_.requestBegins(self->standing_)) {
                                        self->closeNotified();
                                        return;
                                    }
                                    if (error) {
                                        // The stop shut the receiving side (or the client left):
                                        // the client is told the end is meant.
                                        if (self->transport_.stopping) self->closeNotified();
                                        return;
                                    }
                                    self->buffer_.commit(count);
                                    self->readHeader();
                                });
    }

    // Ends the connection as a TLS peer should: a close_notify first, so that its client can tell
    // the end from a connection cut short. The client's own close_notify is not waited for (as
    // though it had come), which TLS allows, so the descriptor is free as soon as ours is sent.
    void closeNotified() {
        SSL_set_shutdown(stream_.native_handle(), SSL_RECEIVED_SHUTDOWN);
        lowest().expires_after(transport_.options.refusalDeadline);
        stream_.async_shutdown([self = shared_from_this()](beast::error_code) {
            beast::error_code ignored;
            self->lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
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
        if (standing_.overCap) {
            std::shared_ptr<Connection> madeRoom;
            if (!transport_.claimPlace(standing_, madeRoom)) {
                refuse(http::status::service_unavailable, "The service is busy; try again shortly");
                return;
            }
            if (madeRoom) net::post(madeRoom->executor(), [madeRoom] { madeRoom->closeToMakeRoom(); });
            // Served from here on: the rest of the request has a served one's deadline.
            lowest().expires_after(deadline());
        }
        const auto& request = parser_->get();
        // HTTP/1.1 names its host exactly once; HTTP/1.0 may leave it out.
        auto hosts = request.count(http::field::host);
        if (hosts > 1 || (hosts == 0 && request.version() >= 11)) {
            refuse(http::status::bad_request, "A request needs one Host header");
            return;
        }
        auto target = request.target();
        target_ = originForm(std::string_view(target.data(), target.size()));
        if (!target_) {
            refuse(http::status::bad_request, "Malformed request target");
            return;
        }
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
        } else if (transport_.stopping) {
            // The stop shut the receiving side as the request began: nothing to answer, and the
            // end is said as TLS asks.
            closeNotified();
        }
        // Otherwise the client went away or ran out of time: nothing to answer.
    }

    void refuse(http::status status, std::string message) {
        write(static_cast<int>(status), errorBody(std::move(message)), false);
    }

    void answer() {
        auto request = parser_->release();
        ServiceRequest serviceRequest{std::string(request.method_string()), std::move(*target_),
                                      std::string(request[http::field::authorization]), std::move(request.body()),
                                      standing_.source};
        bool keepAlive = request.keep_alive() && ++served_ < transport_.options.maxRequestsPerConnection;
        lowest().expires_never();
        net::post(*transport_.workers,
                  [self = shared_from_this(), serviceRequest = std::move(serviceRequest), keepAlive]() mutable {
                      ServiceReply reply = self->transport_.service.handle(serviceRequest);
                      net::post(self->lowest().get_executor(), [self, reply = std::move(reply), keepAlive]() mutable {
                          self->write(reply.status, std::move(reply.body), keepAlive, reply.retryAfter);
                      });
                  });
    }

    void write(int status, std::string body, bool keepAlive, std::chrono::seconds retryAfter = {}) {
        // A stopping server answers what it was asked and takes no further request.
        keepAlive = keepAlive && !transport_.stopping;
        response_.emplace(static_cast<http::status>(status), 11);
        response_->set(http::field::content_type, "application/json");
        if (retryAfter.count() > 0) response_->set(http::field::retry_after, std::to_string(retryAfter.count()));
        response_->body() = std::move(body);
        response_->keep_alive(keepAlive);
        response_->prepare_payload();
        standing_.answeredAt = ++transport_.answers;
        lowest().expires_after(transport_.options.requestDeadline);
        http::async_write(stream_, *response_,
                          [self = shared_from_this(), keepAlive](beast::error_code error, std::size_t) {
                              self->busy_ = false;
                              if (error) return;
                              // A stop that came while the answer went out passed this connection
                              // by as busy: it must not wait for another request now.
                              if (keepAlive && !self->transport_.stopping) {
                                  self->awaitRequest();
                              } else {
                                  self->closeNotified();
                              }
                          });
    }

    Transport& transport_;
    beast::ssl_stream<beast::tcp_stream> stream_;
    Standing standing_;
    // Bounded, so that no header, chunk extension or trailer grows it past the header limit.
    beast::flat_buffer buffer_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<http::response<http::empty_body>> continue_;
    std::optional<http::response<http::string_body>> response_;
    std::optional<std::string> target_;  // the request's path and query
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
            Standing standing;
            standing.source = ignored ? std::string() : remote.address().to_string();
            if (admit(standing) != Admission::drop) {
                auto connection = std::make_shared<Connection>(*this, std::move(socket), std::move(standing));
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
    // A hash takes long, and a queue of them longer: those still waiting are answered now, so
    // that the stop ends within its grace.
    service_->drainHashing();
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
    // Requests still under way past the grace start no hash: the workers are waited for next.
    service_->closeHashing();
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
