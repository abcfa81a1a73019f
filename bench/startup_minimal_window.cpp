// The minimal Qt Quick window that startup_bench compares the application with: one empty window
// of the application's size from a QML engine, linking Qt Quick and nothing else. Writes the
// monotonic time of its first frame ("first-frame <ns>") and of its close ("closing <ns>") to
// standard output, then closes.

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>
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
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(
        "import QtQuick\n"
        "Window { width: 390; height: 844; visible: true; title: \"Hello World\" }\n");
    auto* window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (window == nullptr) return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &application, [window] {
        stamp("first-frame");
        stamp("closing");
        window->close();
    });
    return QGuiApplication::exec();
}
