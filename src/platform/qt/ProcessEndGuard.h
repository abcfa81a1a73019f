#pragma once

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace norvanta::platform {

// How the process ends while the GUI event loop runs. Construct it on the GUI thread once the
// QGuiApplication exists, just before exec(), and destroy it once exec() has returned.
//
// - SIGTERM, SIGHUP and SIGINT (unless the process started with it ignored, as a background job
//   does) quit the event loop, as closing the window would, so the application shuts down in order.
// - exit() called from any thread ends the process at once with that status, running no static
//   destructors or library finalisers. Qt's X11 plugin calls exit() from the event loop when the
//   display goes away, and Xlib from the render thread, while other threads still use what those
//   finalisers tear down, and two threads may call it at once; finalisers run then would free what
//   is in use, or be run twice. An X I/O error ends the process the same way, in the thread that
//   meets it, instead of Xlib calling exit() there too.
class ProcessEndGuard final {
public:
    ProcessEndGuard();
    ~ProcessEndGuard();
    ProcessEndGuard(const ProcessEndGuard&) = delete;
    ProcessEndGuard& operator=(const ProcessEndGuard&) = delete;

    // Exit handlers run newest first, so the guard's runs before those registered earlier; a
    // library loaded later (the GL driver, at the first frame) registers its own ahead of it. Call
    // this once such libraries are loaded to put the guard's handler first again.
    void putExitHandlerFirst();

private:
    int stopPipe_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> stopNotifier_;
    struct sigaction previousTerm_{}, previousHup_{}, previousInt_{};
    bool handlesInt_ = false;
    using IOErrorHandler = int (*)(void*);
    IOErrorHandler previousIOErrorHandler_ = nullptr;
    bool ioErrorHandlerSet_ = false;
};

}  // namespace norvanta::platform
