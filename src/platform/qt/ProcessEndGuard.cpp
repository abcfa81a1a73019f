#include "platform/qt/ProcessEndGuard.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace norvanta::platform {

namespace {
// Read by the exit and signal handlers, which may run on any thread.
std::atomic<bool> guarding{false};
std::atomic<int> stopWriteEnd{-1};

[[noreturn]] void endAtOnce(int status) {
    // Only what the process itself printed; every other teardown is skipped on purpose.
    std::fflush(stdout);
    ::_exit(status);
}

void onExit(int status, void*) {
    if (guarding.load()) endAtOnce(status);
}

// Xlib calls this when the display's connection breaks; it must not return.
int onDisplayIOError(void*) {
    static constexpr char message[] = "The display has gone away; ending.\n";
    (void)!::write(STDERR_FILENO, message, sizeof message - 1);
    endAtOnce(1);
}

void onStopSignal(int) {
    const int savedErrno = errno;
    const char byte = 1;
    if (const int fd = stopWriteEnd.load(); fd >= 0) (void)!::write(fd, &byte, 1);
    errno = savedErrno;
}

// The process's Xlib, when the platform plugin has loaded it (the X11 plugin does); nullptr
// otherwise. Looked up rather than linked, so nothing else of the application needs Xlib.
template <typename Function>
Function xlibFunction(const char* name) {
    void* library = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr) return nullptr;
    auto* function = reinterpret_cast<Function>(::dlsym(library, name));
    ::dlclose(library);
    return function;
}
}  // namespace

ProcessEndGuard::ProcessEndGuard() {
    putExitHandlerFirst();
    guarding.store(true);

    using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
    if (auto set = xlibFunction<SetIOErrorHandler>("XSetIOErrorHandler")) {
        previousIOErrorHandler_ = set(&onDisplayIOError);
        ioErrorHandlerSet_ = true;
    }

    if (::pipe2(stopPipe_, O_CLOEXEC | O_NONBLOCK) != 0) return;
    stopWriteEnd.store(stopPipe_[1]);
    stopNotifier_ = std::make_unique<QSocketNotifier>(stopPipe_[0], QSocketNotifier::Read);
    QObject::connect(stopNotifier_.get(), &QSocketNotifier::activated, stopNotifier_.get(), [this] {
        char bytes[16];
        while (::read(stopPipe_[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction stop{};
    stop.sa_handler = &onStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &stop, &previousTerm_);
    ::sigaction(SIGHUP, &stop, &previousHup_);
    ::sigaction(SIGINT, nullptr, &previousInt_);
    handlesInt_ = previousInt_.sa_handler != SIG_IGN;
    if (handlesInt_) ::sigaction(SIGINT, &stop, nullptr);
}

ProcessEndGuard::~ProcessEndGuard() {
    guarding.store(false);
    if (ioErrorHandlerSet_) {
        using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);
        if (auto set = xlibFunction<SetIOErrorHandler>("XSetIOErrorHandler")) set(previousIOErrorHandler_);
    }
    if (stopPipe_[0] < 0) return;
    ::sigaction(SIGTERM, &previousTerm_, nullptr);
    ::sigaction(SIGHUP, &previousHup_, nullptr);
    if (handlesInt_) ::sigaction(SIGINT, &previousInt_, nullptr);
    stopWriteEnd.store(-1);
    stopNotifier_.reset();
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void ProcessEndGuard::putExitHandlerFirst() { ::on_exit(&onExit, nullptr); }

}  // namespace norvanta::platform
