// The application as main() runs it, for the quit test: once its window has drawn its first frame
// it writes "shown", and it closes the window when a line arrives on standard input. With
// --keep-drawing it draws frame after frame from then on, as a screen with an animation does.

#include "entry/AppEntry.h"

#include <QQuickWindow>
#include <QSocketNotifier>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

int main(int argc, char* argv[]) {
    const bool keepDrawing = argc > 1 && std::strcmp(argv[argc - 1], "--keep-drawing") == 0;
    if (keepDrawing) --argc;
    return norvanta::entry::runApplication(argc, argv, [keepDrawing](QQuickWindow& window) {
        if (keepDrawing) {
            QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&window] { window.update(); });
            window.update();
        }
        std::puts("shown");
        std::fflush(stdout);
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
        QObject::connect(input, &QSocketNotifier::activated, &window, [&window, input] {
            input->setEnabled(false);
            window.close();
        });
    });
}
