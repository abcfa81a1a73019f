#pragma once

// A TLS connection to the stand-in held by a test, for what no well-behaved client does and for
// seeing how the stand-in ends a connection.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace norvanta::standin::testing {

// A TLS connection that verifies the stand-in's certificate and then sends exactly the bytes it
// is given, for requests no well-behaved client would make. Reads and writes give up after
// `ioLimit`, so that a stand-in that neither reads nor closes cannot hold a test. It comes from
// `source`, another loopback address when given (all of 127/8 is the loopback on Linux). With
// `receiveBuffer`, its socket takes in about that many bytes while the test does not read.
class TlsConnection {
public:
    TlsConnection(int port, const std::string& caFile, std::chrono::milliseconds ioLimit = std::chrono::seconds(10),
                  const char* source = nullptr, int receiveBuffer = 0) {
        // A write to a connection the stand-in has closed must fail, not end the test process.
        static const bool sigpipeIgnored = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
        (void)sigpipeIgnored;
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        timeval timeout{static_cast<time_t>(ioLimit.count() / 1000),
                        static_cast<suseconds_t>(ioLimit.count() % 1000 * 1000)};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        if (source != nullptr) {
            sockaddr_in from{};
            from.sin_family = AF_INET;
            if (::inet_pton(AF_INET, source, &from.sin_addr) != 1 ||
                ::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
                return;
            }
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return;
        context_ = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
        if (SSL_CTX_load_verify_locations(context_, caFile.c_str(), nullptr) != 1) return;
        ssl_ = SSL_new(context_);
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), "127.0.0.1");
        SSL_set_fd(ssl_, fd_);
        handshaken_ = SSL_connect(ssl_) == 1;
    }
    ~TlsConnection() {
        if (ssl_ != nullptr) SSL_free(ssl_);
        if (context_ != nullptr) SSL_CTX_free(context_);
        ::close(fd_);
    }
    TlsConnection(const TlsConnection&) = delete;
    TlsConnection& operator=(const TlsConnection&) = delete;

    bool handshaken() const { return handshaken_; }

    // The port this end of the connection has.
    int localPort() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        return ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) == 0 ? ntohs(address.sin_port) : 0;
    }

    bool send(std::string_view bytes) {
        return handshaken_ &&
               SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    }

    // Whether the stand-in has answered (or closed), without waiting.
    bool somethingArrived() {
        pollfd entry{fd_, POLLIN, 0};
        if (SSL_pending(ssl_) > 0) return true;
        if (::poll(&entry, 1, 0) <= 0) return false;
        // What arrived may be a session ticket only, which is no answer: peek without blocking.
        int flags = ::fcntl(fd_, F_GETFL);
        ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        char byte = 0;
        int count = SSL_peek(ssl_, &byte, 1);
        int error = SSL_get_error(ssl_, count);
        ::fcntl(fd_, F_SETFL, flags);
        return count > 0 || (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE);
    }

    // Reads one answer: its head and as much body as its Content-Length gives, or what arrived
    // until the stand-in closed, or gave up. Empty when nothing came.
    std::string readAnswer() {
        std::string received;
        char chunk[4096];
        while (handshaken_) {
            auto head = received.find("\r\n\r\n");
            if (head != std::string::npos) {
                auto length = headerValue(received.substr(0, head), "content-length");
                if (!length.empty() && received.size() >= head + 4 + std::stoul(length)) break;
            }
            int count = SSL_read(ssl_, chunk, sizeof chunk);
            if (count <= 0) break;
            received.append(chunk, static_cast<std::size_t>(count));
        }
        return received;
    }

    // Whether the stand-in has closed the connection, waiting at most `limit` for it; what
    // arrives meanwhile is read and dropped.
    bool closedWithin(std::chrono::milliseconds limit) {
        auto until = std::chrono::steady_clock::now() + limit;
        // Without blocking: what arrives may be a session ticket only, and then nothing more.
        int flags = ::fcntl(fd_, F_GETFL);
        ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
        bool closed = false;
        char chunk[4096];
        for (;;) {
            int count = SSL_read(ssl_, chunk, sizeof chunk);
            int error = SSL_get_error(ssl_, count);
            if (count > 0) continue;
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
                closed = true;
                break;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            pollfd entry{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
        }
        ::fcntl(fd_, F_SETFL, flags);
        return closed;
    }

    // How the connection ends once the stand-in has sent its last byte: SSL_get_error's code for
    // the read that finds the end (SSL_ERROR_ZERO_RETURN after a close_notify; SSL_ERROR_SSL or
    // SSL_ERROR_SYSCALL when it was cut short), reading and dropping what arrives before it.
    int howItEnds() {
        if (!handshaken_) return -1;
        char chunk[4096];
        int count = 0;
        while ((count = SSL_read(ssl_, chunk, sizeof chunk)) > 0) {
        }
        return SSL_get_error(ssl_, count);
    }

    // The value of header `name` (lower case) in an answer's head; empty when absent.
    static std::string headerValue(const std::string& head, const std::string& name) {
        std::istringstream lines(head);
        std::string line;
        while (std::getline(lines, line)) {
            auto colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string key = line.substr(0, colon);
            for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (key != name) continue;
            auto value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
            return value;
        }
        return {};
    }

    // The status of an answer ("HTTP/1.1 503 ..."), 0 when there is none.
    static int statusOf(const std::string& answer) {
        if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12) return 0;
        return std::atoi(answer.substr(9, 3).c_str());
    }

private:
    int fd_ = -1;
    SSL_CTX* context_ = nullptr;
    SSL* ssl_ = nullptr;
    bool handshaken_ = false;
};

}  // namespace norvanta::standin::testing
