#include "HttpTransport.h"

#include "URLText.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <map>
#include <set>

namespace norvanta::client {

namespace {

bool equalsCaseless(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

TransportError::Kind kindOf(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return TransportError::Kind::cannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return TransportError::Kind::timedOut;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS: return TransportError::Kind::secureConnectionFailed;
    default: return TransportError::Kind::other;
    }
}

void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TransportError shuttingDown() {
    return TransportError{TransportError::Kind::cancelled, CURLE_ABORTED_BY_CALLBACK, "the client is shutting down"};
}

// Every live transport, and how many workers are still running. Never destroyed: workers may
// still be ending while the process exits.
struct Registry {
    std::mutex mutex;
    std::condition_variable workerEnded;
    bool libraryLoadHeld = false;
    std::condition_variable libraryLoadReleased;
    std::set<HttpTransport*> live;
    std::atomic<int> runningWorkers{0};
};

Registry& registry() {
    static auto* instance = new Registry;
    return *instance;
}

}  // namespace

void HttpRequest::setHeader(std::string_view name, std::string value) {
    std::erase_if(headers, [&](const auto& field) { return equalsCaseless(field.first, name); });
    headers.emplace_back(std::string(name), std::move(value));
}

std::optional<std::string> HttpRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equalsCaseless(key, name)) {
            return value;
        }
    }
    return std::nullopt;
}

struct HttpTransport::Transfer {
    HttpRequest request;
    Completion completion;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpResponse response;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (headerList) {
            curl_slist_free_all(headerList);
        }
        if (easy) {
            curl_easy_cleanup(easy);
        }
    }

    static size_t onBody(char* data, size_t size, size_t count, void* self) {
        static_cast<Transfer*>(self)->response.body.append(data, size * count);
        return size * count;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* self) {
        auto* transfer = static_cast<Transfer*>(self);
        const std::string_view line(data, size * count);
        if (line.starts_with("HTTP/")) {
            // A new response begins (after an interim 1xx): only the final one counts.
            transfer->response.headers.clear();
        } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
            transfer->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                                    std::string(trim(line.substr(colon + 1))));
        }
        return size * count;
    }
};

HttpTransport::HttpTransport() {
    std::lock_guard lock(registry().mutex);
    registry().live.insert(this);
}

HttpTransport::~HttpTransport() {
    {
        std::lock_guard lock(registry().mutex);
        registry().live.erase(this);
    }
    shutdown();
}

void HttpTransport::startWorkerLocked() {
    if (workerStarted_) return;
    workerStarted_ = true;
    registry().runningWorkers.fetch_add(1);
    worker_ = std::thread([this] { run(); });
}

void HttpTransport::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
    }
    {
        // Taken so that a worker between its look at stopping_ and its wait cannot miss the news.
        std::lock_guard lock(registry().mutex);
    }
    registry().libraryLoadReleased.notify_all();
    if (worker_.joinable() && !isWorkerThread()) {
        worker_.join();
    }
}

void HttpTransport::shutdownAll() {
    Registry& all = registry();
    std::unique_lock lock(all.mutex);
    for (HttpTransport* transport : all.live) {
        std::lock_guard transportLock(transport->mutex_);
        transport->stopping_ = true;
        if (transport->multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(transport->multi_));
    }
    all.libraryLoadReleased.notify_all();
    // Each worker now cancels its transfers and answers them; that takes no network time, though on
    // a busy machine a worker may wait seconds for a core. The bound only keeps a completion that
    // blocks from holding the process for good; the wait ends as soon as the workers are done.
    all.workerEnded.wait_for(lock, std::chrono::seconds(30), [&] { return all.runningWorkers.load() == 0; });
}

void HttpTransport::holdLibraryLoad() {
    std::lock_guard lock(registry().mutex);
    registry().libraryLoadHeld = true;
}

void HttpTransport::releaseLibraryLoad() {
    {
        std::lock_guard lock(registry().mutex);
        registry().libraryLoadHeld = false;
    }
    registry().libraryLoadReleased.notify_all();
}

bool HttpTransport::awaitLibraryLoad() {
    Registry& all = registry();
    std::unique_lock lock(all.mutex);
    // The registry's lock, then the transport's: the order shutdownAll() takes them in.
    auto stopping = [this] {
        std::lock_guard transportLock(mutex_);
        return stopping_;
    };
    all.libraryLoadReleased.wait(lock, [&] { return !all.libraryLoadHeld || stopping(); });
    return !stopping();
}

void HttpTransport::setCAFile(std::optional<std::string> file) {
    std::lock_guard lock(mutex_);
    caFile_ = std::move(file);
}

std::optional<std::string> HttpTransport::caFile() const {
    std::lock_guard lock(mutex_);
    return caFile_;
}

void HttpTransport::send(HttpRequest request, Completion completion) {
    // Every caller's address passes here: one that is not https is answered at once, unsent.
    if (!isSecureURL(request.url)) {
        completion(std::unexpected(TransportError::refusedInsecure(request.url)));
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->completion = std::move(completion);
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            pending_.push_back(std::move(transfer));
            startWorkerLocked();
            // Before the worker has made its multi handle it has not looked at the queue yet.
            if (multi_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(multi_));
            return;
        }
    }
    // Shut down: the request is answered at once rather than lost.
    transfer->completion(std::unexpected(shuttingDown()));
}

void HttpTransport::start(Transfer& transfer) {
    CURL* easy = curl_easy_init();
    transfer.easy = easy;
    const HttpRequest& request = transfer.request;

    curl_easy_setopt(easy, CURLOPT_PRIVATE, &transfer);
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // Paths go out exactly as built: no dot-segment removal or other rewriting.
    curl_easy_setopt(easy, CURLOPT_PATH_AS_IS, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Removing a transfer that is still resolving its host must not wait for the resolver: at
    // shutdown that wait could last as long as the DNS server takes to give up.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeout.count()));
    // A redirect is an answer like any other: following it would carry the bearer token elsewhere.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    if (auto ca = caFile()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, ca->c_str());
    }

    if (request.method == "GET") {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
    } else {
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.body || request.method == "POST") {
        const std::string& body = request.body ? *request.body : std::string();
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body ? request.body->c_str() : "");
    }

    // No "Expect: 100-continue" round trip, and no form content type unless the request names one.
    transfer.headerList = curl_slist_append(transfer.headerList, "Expect:");
    if (!request.header("Content-Type")) {
        transfer.headerList = curl_slist_append(transfer.headerList, "Content-Type:");
    }
    for (const auto& [name, value] : request.headers) {
        // "Name;" is libcurl's way of sending a header whose value is empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        transfer.headerList = curl_slist_append(transfer.headerList, line.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headerList);
}

void HttpTransport::finish(std::unique_ptr<Transfer> transfer, int curlCode) {
    const auto code = static_cast<CURLcode>(curlCode);
    long connects = 0;
    curl_easy_getinfo(transfer->easy, CURLINFO_NUM_CONNECTS, &connects);
    connectionsOpened_ += static_cast<std::uint64_t>(connects);

    TransportResult result;
    if (code == CURLE_OK) {
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &transfer->response.status);
        result = std::move(transfer->response);
    } else {
        std::string detail = transfer->errorBuffer[0] ? std::string(transfer->errorBuffer) : curl_easy_strerror(code);
        result = std::unexpected(TransportError{kindOf(code), curlCode, std::move(detail)});
    }
    auto completion = std::move(transfer->completion);
    transfer.reset();
    completion(std::move(result));
}

void HttpTransport::run() {
    workerId_ = std::this_thread::get_id();
    if (awaitLibraryLoad()) {
        serve();
    }

    // Shutting down: every request still waiting is answered, so each completion runs once.
    std::vector<std::unique_ptr<Transfer>> unsent;
    {
        std::lock_guard lock(mutex_);
        unsent.swap(pending_);
    }
    for (auto& transfer : unsent) {
        auto completion = std::move(transfer->completion);
        transfer.reset();
        completion(std::unexpected(shuttingDown()));
    }

    // The last use of this object: shutdownAll() may be waiting for it.
    Registry& all = registry();
    {
        std::lock_guard lock(all.mutex);
        all.runningWorkers.fetch_sub(1);
    }
    all.workerEnded.notify_all();
}

void HttpTransport::serve() {
    // libcurl (and the TLS library below it) is set up here rather than on the thread that sends
    // the first request, which at start-up is the one drawing the first frame.
    initialiseCurlOnce();
    CURLM* multi = curl_multi_init();
    // Keep idle connections around for reuse; the default cache is sized by the number of
    // transfers in flight, which for requests made one after another is very small.
    curl_multi_setopt(multi, CURLMOPT_MAXCONNECTS, 64L);
    {
        std::lock_guard lock(mutex_);
        multi_ = multi;
    }
    std::map<CURL*, std::unique_ptr<Transfer>> active;
    while (true) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                break;
            }
            incoming.swap(pending_);
        }
        for (auto& transfer : incoming) {
            start(*transfer);
            CURL* easy = transfer->easy;
            curl_multi_add_handle(multi, easy);
            active.emplace(easy, std::move(transfer));
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* easy = message->easy_handle;
            const int code = message->data.result;
            curl_multi_remove_handle(multi, easy);
            auto found = active.find(easy);
            if (found == active.end()) {
                continue;
            }
            auto transfer = std::move(found->second);
            active.erase(found);
            finish(std::move(transfer), code);
        }
        bool hasIncoming = false;
        {
            std::lock_guard lock(mutex_);
            hasIncoming = !pending_.empty() || stopping_;
        }
        if (!hasIncoming) {
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }

    // Transfers under way are answered with those still queued (see run()).
    std::vector<std::unique_ptr<Transfer>> unsent;
    for (auto& [easy, transfer] : active) {
        curl_multi_remove_handle(multi, easy);
        unsent.push_back(std::move(transfer));
    }
    for (auto& transfer : unsent) {
        auto completion = std::move(transfer->completion);
        transfer.reset();
        completion(std::unexpected(shuttingDown()));
    }
    {
        std::lock_guard lock(mutex_);
        multi_ = nullptr;
    }
    curl_multi_cleanup(multi);
}

}  // namespace norvanta::client
