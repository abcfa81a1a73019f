// The minimal Qt Quick window that startup_bench compares the application with: one window of the
// application's size from a QML engine, linking Qt Quick and nothing else. Empty by default; when
// its last argument is `text` it shows one line of text, so that it pays for the font system as every screen with
// words does. Writes the monotonic time of its first frame ("first-frame <ns>"), its peak memory
// then ("first-frame-peak <KiB>") and the time of its close ("closing <ns>") to standard output,
// then closes.

#include "PeakMemory.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

void stamp(const char* what) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%s %lld\n", what, static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char* argv[]) {
    const bool withText = argc > 1 && std::strcmp(argv[argc - 1], "text") == 0;
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(withText ? "import QtQuick\n"
                               "Window { width: 390; height: 844; visible: true; title: \"Hello World\"\n"
                               "  Text { anchors.centerIn: parent; text: \"Hello World\" } }\n"
                             : "import QtQuick\n"
                               "Window { width: 390; height: 844; visible: true; title: \"Hello World\" }\n");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr) return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &application, [window] {
        stamp("first-frame");
        std::printf("first-frame-peak %lld\n", norvanta::bench::peakResidentKiB());
        stamp("closing");
        window->close();
    });
    return QGuiApplication::exec();
}
