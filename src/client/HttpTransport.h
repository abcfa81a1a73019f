#pragma once

#include "ClientError.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace norvanta::client {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    HeaderFields headers;
    std::optional<std::string> body;
    std::chrono::milliseconds timeout{std::chrono::seconds(60)};

    // Sets a header, replacing any value it had (names compare case-insensitively).
    void setHeader(std::string_view name, std::string value);
    std::optional<std::string> header(std::string_view name) const;
};

struct HttpResponse {
    long status = 0;
    HeaderFields headers;
    std::string body;
};

using TransportResult = std::expected<HttpResponse, TransportError>;

// Sends HTTPS requests through one libcurl multi handle driven by one worker thread, so that
// connections to a host are kept alive and shared by every request. Completions run on that
// worker thread, one at a time; a completion may send further requests. Certificates are always
// verified: the only trust setting is which CA file to use.
//
// The worker starts with the first request, so making a transport costs nothing at start-up.
// shutdown() (also run by the destructor) ends every transfer at once, wherever it stands
// (resolving, connecting, waiting for an answer), and answers each with `cancelled`.
class HttpTransport {
public:
    using Completion = std::function<void(TransportResult)>;

    HttpTransport();
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Absent: the system's certificate store.
    void setCAFile(std::optional<std::string> file);
    std::optional<std::string> caFile() const;

    // Queues the request and returns at once; `completion` runs once on the worker thread (on the
    // calling thread, before send returns, once the transport has shut down or when the address
    // is not https).
    void send(HttpRequest request, Completion completion);

    // Cancels every transfer, answers each, and stops the worker; returns once it has stopped.
    // Idempotent. Called from a completion, it stops the worker without waiting for itself.
    void shutdown();
    // Shuts down every transport of the process: the application calls it as it quits, so that
    // no transfer holds the process and no completion runs while the process is torn down.
    static void shutdownAll();

    // Loading libcurl and the TLS library below it is long dynamic-loader work (see
    // docs/startup.md), and the loader's lock is held throughout, so a screen being made meanwhile
    // waits for it too.
    // The application holds that load until its first frame is on screen: requests sent before
    // wait in their queue, and a transport shut down while held ends without loading anything.
    static void holdLibraryLoad();
    static void releaseLibraryLoad();

    bool isWorkerThread() const { return std::this_thread::get_id() == workerId_.load(); }
    // TCP connections opened so far (reused connections are not counted again).
    std::uint64_t connectionsOpened() const { return connectionsOpened_.load(); }

private:
    struct Transfer;
    // Starts the worker if it has not started; called with mutex_ held.
    void startWorkerLocked();
    void run();
    // The worker's life once the library may load: sends and answers until shutdown().
    void serve();
    // Waits while the library load is held; false when the transport shut down meanwhile.
    bool awaitLibraryLoad();
    void start(Transfer& transfer);
    void finish(std::unique_ptr<Transfer> transfer, int curlCode);

    void* multi_ = nullptr;  // made by the worker; set under mutex_ before any wake-up
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> pending_;
    bool stopping_ = false;
    bool workerStarted_ = false;
    std::optional<std::string> caFile_;
    std::atomic<std::uint64_t> connectionsOpened_{0};
    std::atomic<std::thread::id> workerId_{};
    std::thread worker_;
};

}  // namespace norvanta::client
