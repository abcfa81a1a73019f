#include "TestService.h"

#include "CertificateChain.h"

#include <httplib.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <variant>

namespace norvanta::testing {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Enough for every test that runs many slow requests side by side; each connection holds a
// thread for as long as it stays open.
constexpr std::size_t kServiceThreads = 48;

// httplib adds these to the request's headers itself; they were never sent.
constexpr std::string_view kAddedHeaders[] = {"REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};

}  // namespace

std::string RecordedRequest::path() const { return target.substr(0, target.find('?')); }

std::string RecordedRequest::query() const {
    const auto mark = target.find('?');
    return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) return value;
    }
    return std::nullopt;
}

std::vector<std::string> RecordedRequest::headerValues(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [key, value] : headers) {
        if (equalsIgnoringCase(key, name)) values.push_back(value);
    }
    return values;
}

namespace {

// The server's socket is protected in httplib; this gives the service a way to widen the listen
// backlog, which httplib leaves at 5, so bursts of parallel connects are not dropped and retried.
class ServiceServer : public httplib::SSLServer {
public:
    using httplib::SSLServer::SSLServer;

    void widenBacklog() { ::listen(svr_sock_, SOMAXCONN); }
};

// One per connection, on the pool thread serving it for its whole life. Holds a duplicate of the
// connection's socket so stop() can shut it down without racing the reuse of its descriptor.
struct ConnectionSlot {
    int socket = -1;
};
thread_local ConnectionSlot* currentConnection = nullptr;

}  // namespace

struct TestService::Impl {
    using Responder = std::variant<Answer, Handler>;

    standin::CertificateChain certificates;
    std::filesystem::path directory;
    std::string caPath;
    std::unique_ptr<ServiceServer> server;
    std::thread listener;
    int port = -1;

    mutable std::mutex scriptMutex;
    std::map<std::pair<std::string, std::string>, std::deque<Responder>> script;

    mutable std::mutex requestsMutex;
    mutable std::condition_variable requestsChanged;
    std::vector<RecordedRequest> recorded;

    std::atomic<std::size_t> connections{0};

    std::mutex connectionsMutex;
    std::set<int> openSockets;

    std::mutex stopMutex;
    std::condition_variable stopRequested;
    std::atomic<bool> stopping{false};
    bool stopped = false;
    std::atomic<bool> listenReturned{false};

    // Also runs when the constructor throws, so a failed set-up leaves no files behind.
    ~Impl() {
        if (directory.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }

    // Every accepted socket is enqueued exactly once, so counting enqueues counts connections.
    class ConnectionQueue : public httplib::TaskQueue {
    public:
        explicit ConnectionQueue(Impl& owner) : owner_(owner), pool_(kServiceThreads) {}

        void enqueue(std::function<void()> serveConnection) override {
            ++owner_.connections;
            pool_.enqueue([this, serve = std::move(serveConnection)] {
                ConnectionSlot slot;
                currentConnection = &slot;
                serve();
                currentConnection = nullptr;
                owner_.forgetConnection(slot);
            });
        }

        void shutdown() override { pool_.shutdown(); }

    private:
        Impl& owner_;
        httplib::ThreadPool pool_;
    };

    void rememberConnection(const httplib::Request& request) {
        ConnectionSlot* slot = currentConnection;
        if (slot == nullptr || slot->socket >= 0 || request.ssl == nullptr) return;
        const int socket = SSL_get_fd(request.ssl);
        if (socket < 0) return;
        slot->socket = ::dup(socket);
        if (slot->socket < 0) return;
        std::lock_guard lock(connectionsMutex);
        openSockets.insert(slot->socket);
        // A connection first seen after stop() swept the open ones is closed here instead.
        if (stopping) ::shutdown(slot->socket, SHUT_RDWR);
    }

    void forgetConnection(ConnectionSlot& slot) {
        if (slot.socket < 0) return;
        std::lock_guard lock(connectionsMutex);
        openSockets.erase(slot.socket);
        ::close(slot.socket);
        slot.socket = -1;
    }

    static RecordedRequest record(const httplib::Request& request) {
        RecordedRequest recordedRequest;
        recordedRequest.method = request.method;
        recordedRequest.target = request.target;
        recordedRequest.body = request.body;
        for (const auto& [name, value] : request.headers) {
            const bool added =
                std::ranges::any_of(kAddedHeaders, [&](std::string_view added) { return name == added; });
            if (!added) recordedRequest.headers.emplace_back(name, value);
        }
        return recordedRequest;
    }

    std::optional<Responder> nextResponder(const std::string& method, const std::string& path) {
        std::lock_guard lock(scriptMutex);
        auto route = script.find({method, path});
        if (route == script.end() || route->second.empty()) return std::nullopt;
        Responder responder = route->second.front();
        if (route->second.size() > 1) route->second.pop_front();
        return responder;
    }

    void serve(const httplib::Request& request, httplib::Response& response) {
        rememberConnection(request);
        RecordedRequest arrived = record(request);
        {
            std::lock_guard lock(requestsMutex);
            recorded.push_back(arrived);
        }
        requestsChanged.notify_all();

        std::optional<Responder> responder = nextResponder(arrived.method, arrived.path());
        if (!responder) {
            response.status = 404;
            return;
        }
        Answer answer = std::holds_alternative<Answer>(*responder) ? std::get<Answer>(*responder)
                                                                   : std::get<Handler>(*responder)(arrived);

        if (answer.delay > std::chrono::milliseconds::zero()) {
            // A slow server, simulated in real time on this connection's own thread only.
            std::unique_lock lock(stopMutex);
            stopRequested.wait_for(lock, answer.delay, [this] { return stopping.load(); });
        }

        response.status = answer.status;
        for (const auto& [name, value] : answer.headers) response.set_header(name, value);
        response.body = std::move(answer.body);
    }
};

TestService::TestService() : impl_(std::make_unique<Impl>()) {
    // A client that hangs up mid-answer must not kill the process through a write on its socket.
    std::signal(SIGPIPE, SIG_IGN);

    Impl& impl = *impl_;
    auto chain = standin::CertificateChain::make();
    if (!chain) throw std::runtime_error("test service: " + chain.error());
    impl.certificates = std::move(*chain);

    std::string directoryTemplate = (std::filesystem::temp_directory_path() / "norvanta-test-service-XXXXXX").string();
    if (::mkdtemp(directoryTemplate.data()) == nullptr) {
        throw std::runtime_error("test service: cannot create a temporary directory");
    }
    impl.directory = directoryTemplate;
    impl.caPath = (impl.directory / "ca.pem").string();
    {
        std::ofstream caFile(impl.caPath, std::ios::binary);
        caFile << impl.certificates.authorityPem();
        if (!caFile.flush()) throw std::runtime_error("test service: cannot write " + impl.caPath);
    }

    impl.server = std::make_unique<ServiceServer>([&impl](SSL_CTX& context) {
        return SSL_CTX_set_min_proto_version(&context, TLS1_2_VERSION) == 1 &&
               SSL_CTX_use_certificate(&context, impl.certificates.server.get()) == 1 &&
               SSL_CTX_use_PrivateKey(&context, impl.certificates.serverKey.get()) == 1 &&
               SSL_CTX_check_private_key(&context) == 1;
    });
    ServiceServer& server = *impl.server;
    if (!server.is_valid()) throw std::runtime_error("test service: TLS context set-up failed");

    server.new_task_queue = [&impl] { return new Impl::ConnectionQueue(impl); };
    // Keep-alive connections stay open however many requests they carry, so a client's reuse
    // shows in connectionCount().
    server.set_keep_alive_max_count(1'000'000);
    // Without it a fresh connection's first answer waits out the peer's delayed ACK (~40 ms).
    server.set_tcp_nodelay(true);

    // Every method goes to one dispatcher, which matches on the raw target, not httplib's
    // decoded path.
    const std::string anyPath = R"([\s\S]*)";
    auto dispatch = [&impl](const httplib::Request& request, httplib::Response& response) {
        impl.serve(request, response);
    };
    server.Get(anyPath, dispatch);
    server.Post(anyPath, dispatch);
    server.Put(anyPath, dispatch);
    server.Patch(anyPath, dispatch);
    server.Delete(anyPath, dispatch);
    server.Options(anyPath, dispatch);

    impl.port = server.bind_to_any_port("127.0.0.1");
    if (impl.port <= 0) throw std::runtime_error("test service: cannot bind 127.0.0.1");
    server.widenBacklog();

    impl.listener = std::thread([&impl] {
        impl.server->listen_after_bind();
        impl.listenReturned = true;
    });
    // httplib's stop() does nothing until its accept loop runs, so wait for that loop to start.
    while (!server.is_running() && !impl.listenReturned) std::this_thread::yield();
    if (impl.listenReturned) {
        impl.listener.join();
        throw std::runtime_error("test service: the accept loop did not start");
    }
}

TestService::~TestService() { stop(); }

int TestService::port() const { return impl_->port; }

std::string TestService::origin() const { return "https://127.0.0.1:" + std::to_string(impl_->port); }

std::string TestService::caFile() const { return impl_->caPath; }

void TestService::on(std::string method, std::string path, Answer answer) {
    std::lock_guard lock(impl_->scriptMutex);
    impl_->script[{std::move(method), std::move(path)}].emplace_back(std::move(answer));
}

void TestService::on(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(impl_->scriptMutex);
    impl_->script[{std::move(method), std::move(path)}].emplace_back(std::move(handler));
}

void TestService::clearScript() {
    std::lock_guard lock(impl_->scriptMutex);
    impl_->script.clear();
}

std::vector<RecordedRequest> TestService::requests() const {
    std::lock_guard lock(impl_->requestsMutex);
    return impl_->recorded;
}

std::size_t TestService::requestCount() const {
    std::lock_guard lock(impl_->requestsMutex);
    return impl_->recorded.size();
}

bool TestService::waitForRequests(std::size_t count, std::chrono::milliseconds bound) const {
    std::unique_lock lock(impl_->requestsMutex);
    return impl_->requestsChanged.wait_for(lock, bound, [&] { return impl_->recorded.size() >= count; });
}

void TestService::clearRequests() {
    std::lock_guard lock(impl_->requestsMutex);
    impl_->recorded.clear();
}

std::size_t TestService::connectionCount() const { return impl_->connections; }

void TestService::stop() {
    Impl& impl = *impl_;
    {
        std::lock_guard lock(impl.stopMutex);
        if (impl.stopped) return;
        impl.stopped = true;
        impl.stopping = true;
    }
    impl.stopRequested.notify_all();
    impl.server->stop();
    {
        // Idle keep-alive connections would otherwise hold their threads, and so the join
        // below, until httplib's keep-alive timeout.
        std::lock_guard lock(impl.connectionsMutex);
        for (int socket : impl.openSockets) ::shutdown(socket, SHUT_RDWR);
    }
    if (impl.listener.joinable()) impl.listener.join();
}

}  // namespace norvanta::testing
