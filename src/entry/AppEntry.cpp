#include "entry/AppEntry.h"

#include "app/ChildBackgroundService.h"
#include "app/NorvantaApp.h"
#include "app/QmlModule.h"
#include "app/ui/Symbols.h"
#include "child/BackgroundService.h"
#include "child/VPNDNSManager.h"
#include "client/HttpTransport.h"
#include "client/Session.h"
#include "platform/Dispatch.h"
#include "platform/Keychain.h"
#include "platform/qt/ProcessEndGuard.h"
#include "platform/qt/QtMainRunLoop.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTextLayout>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace norvanta::entry {

namespace {
// How long the network library waits for the first frame before it loads all the same.
constexpr std::chrono::seconds firstFrameWait{1};

// The process's one background service, over the shared VPN manager; made on first use and kept
// for the process.
app::ChildBackgroundService& sharedBackgroundService() {
    static auto* const service = new child::BackgroundService(child::VPNDNSManager::shared());
    return *service;
}

// Sets up each font as the first text drawn in it would: its engine and its shaping, with a letter
// (or, in the icon font, which has nothing else, a symbol). Font engines are kept per thread: this
// must be the thread that makes the window. Before each font it answers the engine's loader
// thread, which asks this thread (with a posted QEvent::User) to set up each module it imports and
// waits for the answer; the loader thread thus goes on compiling meanwhile.
void loadFontsAhead(const QList<QFont>& fonts) {
    const char32_t symbol = app::symbolTable().front().codePoint;
    const QString symbolSample = QString::fromUcs4(&symbol, 1);
    for (const QFont& font : fonts) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
        QTextLayout layout(font.family() == app::Symbols::fontFamily() ? symbolSample : QStringLiteral("x"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
}
}  // namespace

int runApplication(int& argc, char** argv, std::function<void(QQuickWindow&)> firstFrame) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Norvanta"));
    QGuiApplication::setOrganizationName(QStringLiteral("Norvanta"));

    // The main run loop lives for the rest of the process, past the event loop's end: work that
    // another thread posts while the application shuts down is then never run, instead of
    // reaching a loop that no longer exists.
    platform::installMainRunLoop(new platform::QtMainRunLoop);
    // The child device's check-in and VPN supervision, restarted on each activation; made when a
    // child device first asks for it.
    app::installChildBackgroundServiceMaker(&sharedBackgroundService);

    app::useBasicStyle();
    // The application object owns the state objects for the life of the process; it outlives the
    // engine whose screens hold them. It is made once the session has been read (below).
    std::optional<app::NorvantaApp> norvantaApp;
    QQmlApplicationEngine engine;
    app::addModuleImportPath(engine);
    const QUrl mainFile = app::moduleFileUrl(QStringLiteral("Main.qml"));
    // While the engine's loader thread compiles the window's types, this thread sets up the fonts
    // and a second one reads the stored session from the keychain (opening the Secret Service's
    // libraries and asking it; see docs/startup.md). load() below then finds the types ready.
    QQmlComponent typesAhead(&engine, mainFile, QQmlComponent::Asynchronous);
    std::thread sessionRead([] { (void)client::Session::token(); });
    app::addModuleFonts();
    // The first requests (a token refresh, the dashboard's lists) are sent while the first screen
    // is made, but libcurl loads only once it is on screen (see below).
    client::HttpTransport::holdLibraryLoad();
    // The state objects read the session again and get the session's copy, waiting for the read
    // above where it is not done yet; not for the rest of that thread's work (a token found in its
    // older place leaves the settings, a write to disk), which it is joined for at the end.
    norvantaApp.emplace();
    // The loader thread compiles the first screen next, before this thread makes the window, whose
    // branch would otherwise wait for it.
    std::vector<std::unique_ptr<QQmlComponent>> screensAhead;
    for (const QString& file : norvantaApp->firstScreenFiles()) {
        screensAhead.push_back(
            std::make_unique<QQmlComponent>(&engine, app::moduleFileUrl(file), QQmlComponent::Asynchronous));
    }
    // Meanwhile this thread loads the fonts of the first screen's first frame, which making its
    // texts would otherwise do, and the application's default font, which Qt Quick measures as it
    // makes the first text.
    if (QList<QFont> fonts = norvantaApp->firstScreenFonts(); !fonts.isEmpty()) {
        fonts.prepend(QGuiApplication::font());
        loadFontsAhead(fonts);
    }
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&*norvantaApp)}});
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &application,
        [](QObject* root, const QUrl&) {
            if (root == nullptr) QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(mainFile);

    // The module's files are resources, so the window exists once load() returns.
    auto* window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    // A stop signal quits the event loop as closing the window does; an exit() from within it (the
    // display gone) ends the process at once instead of tearing down under running threads.
    std::optional<platform::ProcessEndGuard> endGuard{std::in_place};
    if (window != nullptr) {
        // Owned by the window and deleted after the first frame: the call happens once, on this thread.
        auto* once = new QObject(window);
        QObject::connect(window, &QQuickWindow::frameSwapped, once,
                         [window, once, &endGuard, firstFrame = std::move(firstFrame)] {
                             once->deleteLater();
                             QObject::disconnect(window, nullptr, once, nullptr);
                             // The GL driver has loaded by now, with exit handlers of its own.
                             if (endGuard) endGuard->putExitHandlerFirst();
                             client::HttpTransport::releaseLibraryLoad();
                             if (firstFrame) firstFrame(*window);
                         });
    }
    // A window that is never exposed draws no frame; its requests must still go out.
    QTimer::singleShot(firstFrameWait, &application, &client::HttpTransport::releaseLibraryLoad);

    const int code = QGuiApplication::exec();
    endGuard.reset();
    // The window has closed. Whatever still waits on the network or on the keychain's service is
    // cancelled and answered now, before the screens and state objects go, so that nothing holds
    // the process or calls back into a process that is being torn down.
    client::HttpTransport::shutdownAll();
    platform::keychain().cancelPending();
    sessionRead.join();
    return code;
}

}  // namespace norvanta::entry
