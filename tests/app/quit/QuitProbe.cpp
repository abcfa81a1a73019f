// The application as main() runs it, for the quit test: once its window has drawn its first frame
// it writes "shown", and it closes the window when a line arrives on standard input.

#include "entry/AppEntry.h"

#include <QQuickWindow>
#include <QSocketNotifier>
#include <QtQml/qqmlextensionplugin.h>

#include <unistd.h>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

int main(int argc, char* argv[]) {
    return norvanta::entry::runApplication(argc, argv, [](QQuickWindow& window) {
        std::puts("shown");
        std::fflush(stdout);
        auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, &window);
        QObject::connect(input, &QSocketNotifier::activated, &window, [&window, input] {
            input->setEnabled(false);
            window.close();
        });
    });
}
