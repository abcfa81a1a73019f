#pragma once

// What the stand-in's measuring tools share: an HTTPS client (from a loopback address of its
// choice), the stand-in program started on given cores, and a few figures. Real time throughout;
// these are measuring tools, not tests.

#include <curl/curl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace norvanta::standin::measure {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Reply {
    long status = 0;
    std::string body;
    long connects = 0;
};

// One client with its own kept-alive connection; from `source`, a loopback address (all of
// 127/8 is the loopback on Linux), when one is given.
class Client {
public:
    Client(std::string origin, std::string caFile, std::string source = {})
        : origin_(std::move(origin)), caFile_(std::move(caFile)) {
        curl_ = curl_easy_init();
        from(std::move(source));
    }
    ~Client() { curl_easy_cleanup(curl_); }
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Sends from another address from now on, on a new connection.
    void from(std::string source) {
        interface_ = source.empty() ? std::string() : "host!" + source;
        fresh_ = true;
    }

    Reply send(const std::string& method, const std::string& path, const std::string& body = {},
               const std::string& token = {}) {
        Reply reply;
        curl_easy_reset(curl_);
        curl_easy_setopt(curl_, CURLOPT_URL, (origin_ + path).c_str());
        curl_easy_setopt(curl_, CURLOPT_CAINFO, caFile_.c_str());
        curl_easy_setopt(curl_, CURLOPT_TIMEOUT, 120L);
        curl_easy_setopt(curl_, CURLOPT_MAXCONNECTS, 1L);  // a connection left for another address is closed
        if (!interface_.empty()) curl_easy_setopt(curl_, CURLOPT_INTERFACE, interface_.c_str());
        if (fresh_) curl_easy_setopt(curl_, CURLOPT_FRESH_CONNECT, 1L);
        fresh_ = false;
        curl_easy_setopt(curl_, CURLOPT_CUSTOMREQUEST, method.c_str());
        curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        std::string authorization = "Authorization: Bearer " + token;
        if (!token.empty()) headers = curl_slist_append(headers, authorization.c_str());
        curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
        if (method != "GET") {
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.c_str());
            curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
        }
        curl_easy_setopt(
            curl_, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* out) {
                static_cast<std::string*>(out)->append(data, size * count);
                return size * count;
            });
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &reply.body);
        curl_easy_perform(curl_);
        curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &reply.status);
        curl_easy_getinfo(curl_, CURLINFO_NUM_CONNECTS, &reply.connects);
        curl_slist_free_all(headers);
        return reply;
    }

private:
    std::string origin_;
    std::string caFile_;
    std::string interface_;
    bool fresh_ = false;
    CURL* curl_;
};

inline std::string registerBody(const std::string& email) {
    return nlohmann::json{{"email", email}, {"password", "secret-pass"}, {"phone", ""}, {"name", "Pat"}}.dump();
}

inline std::string loginBody(const std::string& email) {
    return nlohmann::json{{"email", email}, {"password", "secret-pass"}}.dump();
}

// The pieces of "a,b,c".
inline std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find(',', at);
        if (end == std::string::npos) end = text.size();
        pieces.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return pieces;
}

// Cores as "0,1", "2-7" or "0-1,4".
inline cpu_set_t parseCores(const std::string& text) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const std::string& piece : commaList(text)) {
        auto dash = piece.find('-');
        int first = std::stoi(piece.substr(0, dash));
        int last = dash == std::string::npos ? first : std::stoi(piece.substr(dash + 1));
        for (int core = first; core <= last; ++core) CPU_SET(core, &set);
    }
    return set;
}

// The program on a free port and the given cores, until destroyed.
class Program {
public:
    Program(const std::string& path, const cpu_set_t& cores, const std::vector<std::string>& extra) {
        folder_ = std::filesystem::temp_directory_path() / ("norvanta-measure-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        caFile = (folder_ / "ca.pem").string();
        std::vector<std::string> args{path, "--quiet", "--ca-out", caFile};
        args.insert(args.end(), extra.begin(), extra.end());
        int output[2];
        if (::pipe(output) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::sched_setaffinity(0, sizeof cores, &cores);
            ::dup2(output[1], STDOUT_FILENO);
            ::close(output[0]);
            ::close(output[1]);
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            ::execv(path.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(output[1]);
        std::string printed;
        char chunk[512];
        while (printed.find("NORVANTA_CA_FILE=") == std::string::npos || printed.back() != '\n') {
            auto count = ::read(output[0], chunk, sizeof chunk);
            if (count <= 0) break;
            printed.append(chunk, static_cast<std::size_t>(count));
        }
        // Kept open while the program runs: what it prints at its stop would otherwise end it
        // with SIGPIPE.
        output_ = output[0];
        const std::string key = "NORVANTA_API_ORIGIN_AUSTRALIA=";
        auto at = printed.find(key);
        if (at != std::string::npos) origin = printed.substr(at + key.size(), printed.find('\n', at) - at - key.size());
    }
    ~Program() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) ::close(output_);
        std::filesystem::remove_all(folder_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Sends SIGTERM and waits up to `limit` seconds for the program to end: the seconds it took,
    // or -1 (it is then killed with the rest), and how it ended (waitpid's status).
    std::pair<double, int> terminate(double limit) {
        if (pid_ <= 0) return {-1, 0};
        ::kill(pid_, SIGTERM);
        const auto start = Clock::now();
        while (secondsSince(start) < limit) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return {secondsSince(start), status};
            }
            ::usleep(5000);
        }
        return {-1, 0};
    }

    std::string origin;  // empty when it did not start
    std::string caFile;

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int output_ = -1;
};

inline double percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

inline std::string json(const Reply& reply, const char* key) {
    auto parsed = nlohmann::json::parse(reply.body, nullptr, false);
    return parsed.is_object() && parsed.contains(key) && parsed[key].is_string() ? parsed[key].get<std::string>() : "";
}

}  // namespace norvanta::standin::measure
