// norvanta-preview <ComponentName|file.qml> <outdir> [state]
//
// Renders a screen offscreen at phone size (390 x 844) in the light and in the dark appearance and
// writes <outdir>/<Name>-light.png and <outdir>/<Name>-dark.png. The appearance is set through
// Theme.dark before the screen is made; a screen that declares a `previewState` property receives
// `state` there (e.g. "filled", "error") to show one of its states. Exits non-zero when the screen
// cannot be made or saved, or when QML reported warnings while rendering. Renders with Qt Quick's
// software renderer unless QT_QUICK_BACKEND names another.

#include "app/QmlModule.h"
#include "platform/DefaultsStore.h"
#include "platform/Dispatch.h"
#include "platform/Keychain.h"
#include "platform/qt/QtMainRunLoop.h"

#include <QColor>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <memory>
#include <optional>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

namespace {

constexpr int phoneWidth = 390;
constexpr int phoneHeight = 844;

void printLine(const QString& text) { std::fprintf(stderr, "[Preview] %s\n", qPrintable(text)); }

struct Screen {
    QString displayName;  // used in the output file names
    QString moduleType;   // a type of the Norvanta module, or
    QUrl file;            // a QML file that imports the module
};

std::optional<Screen> screenFromArgument(const QString& argument) {
    if (argument.endsWith(QStringLiteral(".qml")) || argument.contains(QLatin1Char('/'))) {
        const QFileInfo info(argument);
        if (!info.isFile()) {
            printLine(QStringLiteral("no such file: %1").arg(argument));
            return std::nullopt;
        }
        return Screen{info.completeBaseName(), {}, QUrl::fromLocalFile(info.absoluteFilePath())};
    }
    // The name becomes QML text below, so only a type name is accepted.
    static const QRegularExpression typeName(QStringLiteral("^[A-Z][A-Za-z0-9_]*$"));
    if (!typeName.match(argument).hasMatch()) {
        printLine(QStringLiteral("not a component name: %1").arg(argument));
        return std::nullopt;
    }
    return Screen{argument, argument, {}};
}

// Runs the event loop until the window has shown a frame, so that the grab sees the finished
// layout; gives up after a few seconds (the grab then renders whatever is there).
void waitForFirstFrame(QQuickWindow& window) {
    QEventLoop loop;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents();
}

// Makes the screen with the appearance and state given, renders it and saves it to `path`.
bool render(const Screen& screen, bool dark, const QString& state, const QString& path, int& warnings) {
    QQmlEngine engine;
    norvanta::app::addModuleImportPath(engine);
    engine.setOutputWarningsToStandardError(false);  // printed below, once each
    QObject::connect(&engine, &QQmlEngine::warnings, [&warnings](const QList<QQmlError>& list) {
        for (const QQmlError& warning : list) printLine(warning.toString());
        warnings += static_cast<int>(list.size());
    });

    QObject* theme = norvanta::app::theme(engine);
    if (theme == nullptr) {
        printLine(QStringLiteral("the Norvanta module has no Theme"));
        return false;
    }
    theme->setProperty("dark", dark);

    QQmlComponent component(&engine);
    if (screen.file.isEmpty()) {
        component.setData(QStringLiteral("import QtQuick\nimport Norvanta\n%1 {}\n").arg(screen.moduleType).toUtf8(),
                          norvanta::app::moduleFileUrl(QStringLiteral("preview-wrapper.qml")));
    } else {
        component.loadUrl(screen.file);
    }
    std::unique_ptr<QObject> root(component.isError() ? nullptr : component.beginCreate(engine.rootContext()));
    if (!root) {
        printLine(component.errorString().trimmed());
        return false;
    }
    if (!state.isEmpty()) {
        if (root->metaObject()->indexOfProperty("previewState") < 0) {
            printLine(QStringLiteral("%1 has no previewState property").arg(screen.displayName));
            component.completeCreate();
            return false;
        }
        root->setProperty("previewState", state);
    }
    component.completeCreate();

    std::unique_ptr<QQuickWindow> ownWindow;
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (window == nullptr) {
        auto* item = qobject_cast<QQuickItem*>(root.get());
        if (item == nullptr) {
            printLine(QStringLiteral("%1 is neither an Item nor a Window").arg(screen.displayName));
            return false;
        }
        ownWindow = std::make_unique<QQuickWindow>();
        window = ownWindow.get();
        window->setColor(theme->property("background").value<QColor>());
        item->setParentItem(window->contentItem());
        item->setSize(QSizeF(phoneWidth, phoneHeight));
    }
    window->resize(phoneWidth, phoneHeight);
    window->show();
    waitForFirstFrame(*window);

    const QImage image = window->grabWindow();
    window->hide();
    if (image.isNull()) {
        printLine(QStringLiteral("could not grab %1").arg(screen.displayName));
        return false;
    }
    if (!image.save(path, "PNG")) {
        printLine(QStringLiteral("could not write %1").arg(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3 || arguments.size() > 4) {
        std::fprintf(stderr, "usage: norvanta-preview <ComponentName|file.qml> <outdir> [state]\n");
        return 2;
    }
    const std::optional<Screen> screen = screenFromArgument(arguments.at(1));
    if (!screen) return 1;
    const QString outDir = arguments.at(2);
    const QString state = arguments.size() == 4 ? arguments.at(3) : QString();
    if (!QDir().mkpath(outDir)) {
        printLine(QStringLiteral("could not create %1").arg(outDir));
        return 1;
    }

    // Lives for the process, as in the application (work posted late is never run).
    norvanta::platform::installMainRunLoop(new norvanta::platform::QtMainRunLoop);
    // A preview shows a screen as a fresh installation would: it neither reads nor writes the
    // user's stored settings or keychain.
    static norvanta::platform::MemoryDefaultsStore defaults;
    static norvanta::platform::MemoryKeychain keychain;
    norvanta::platform::installDefaults(&defaults);
    norvanta::platform::installKeychain(&keychain);
    norvanta::app::useBasicStyle();
    // The software renderer draws the same pixels on every machine, display or none.
    // QT_QUICK_BACKEND still chooses another (e.g. to see shader effects).
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    int warnings = 0;
    bool rendered = false;
    for (const bool dark : {false, true}) {
        const QString path =
            QDir(outDir).filePath(QStringLiteral("%1-%2.png").arg(screen->displayName, dark ? "dark" : "light"));
        rendered = render(*screen, dark, state, path, warnings);
        if (!rendered) break;
    }

    if (!rendered) return 1;
    if (warnings > 0) {
        printLine(QStringLiteral("rendered with %1 QML warning(s)").arg(warnings));
        return 3;
    }
    return 0;
}
