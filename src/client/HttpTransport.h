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

    // Queues the request and returns at once; `completion` runs once on the worker thread.
    void send(HttpRequest request, Completion completion);

    bool isWorkerThread() const { return std::this_thread::get_id() == workerId_.load(); }
    // TCP connections opened so far (reused connections are not counted again).
    std::uint64_t connectionsOpened() const { return connectionsOpened_.load(); }

private:
    struct Transfer;
    void run();
    void start(Transfer& transfer);
    void finish(std::unique_ptr<Transfer> transfer, int curlCode);

    void* multi_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<Transfer>> pending_;
    bool stopping_ = false;
    std::optional<std::string> caFile_;
    std::atomic<std::uint64_t> connectionsOpened_{0};
    std::atomic<std::thread::id> workerId_{};
    std::thread worker_;
};

}  // namespace norvanta::client
