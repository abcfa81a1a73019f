#include "app/AppEntry.h"

#include "app/ChildBackgroundService.h"
#include "app/QmlModule.h"
#include "app/ui/Symbols.h"
#include "app/ui/Theme.h"
#include "child/BackgroundService.h"
#include "client/HttpTransport.h"
#include "client/Session.h"
#include "platform/Dispatch.h"
#include "platform/Keychain.h"
#include "platform/qt/QtMainRunLoop.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QTextLayout>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace norvanta::app {

namespace {
std::atomic<ChildBackgroundService*> installedBackgroundService{nullptr};
// How long the network library waits for the first frame before it loads all the same.
constexpr std::chrono::seconds firstFrameWait{1};
std::atomic<ChildBackgroundService& (*)()> backgroundServiceMaker{nullptr};

QFont fontOf(const QString& family, qreal pixelSize, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setFamilies({family});
    font.setPixelSize(static_cast<int>(pixelSize));
    font.setWeight(weight);
    return font;
}

// Sets up each font as the first text drawn in it would: its engine and its shaping, with a letter
// (or, in the icon font, which has nothing else, a symbol). Font engines are kept per thread: this
// must be the thread that makes the window. Before each font it answers the engine's loader
// thread, which asks this thread (with a posted QEvent::User) to set up each module it imports and
// waits for the answer; the loader thread thus goes on compiling meanwhile.
void loadFontsAhead(const QList<QFont>& fonts) {
    const char32_t symbol = symbolTable().front().codePoint;
    const QString symbolSample = QString::fromUcs4(&symbol, 1);
    for (const QFont& font : fonts) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
        QTextLayout layout(font.family() == Symbols::fontFamily() ? symbolSample : QStringLiteral("x"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::User);
}
}  // namespace

ChildBackgroundService* childBackgroundService() {
    if (ChildBackgroundService* service = installedBackgroundService.load(std::memory_order_acquire)) return service;
    // The maker hands out one shared service, so two first callers install the same one.
    auto* const maker = backgroundServiceMaker.load(std::memory_order_acquire);
    if (maker == nullptr) return nullptr;
    ChildBackgroundService* service = &maker();
    installedBackgroundService.store(service, std::memory_order_release);
    return service;
}

void installChildBackgroundService(ChildBackgroundService* service) {
    backgroundServiceMaker.store(nullptr, std::memory_order_release);
    installedBackgroundService.store(service, std::memory_order_release);
}

void installChildBackgroundServiceMaker(ChildBackgroundService& (*maker)()) {
    installedBackgroundService.store(nullptr, std::memory_order_release);
    backgroundServiceMaker.store(maker, std::memory_order_release);
}

AppDelegate::AppDelegate(QObject* parent) : QObject(parent) {}

void AppDelegate::applicationDidBecomeActive() {
    RoleManager* roles = roleManager_;
    if (roles == nullptr || roles->currentRole() != RoleManager::DeviceRole::Child) {
        return;
    }
    ChildAppState* child = childAppState_;
    if (child == nullptr || !child->isEnrolled()) {
        return;
    }
    if (ChildBackgroundService* service = childBackgroundService()) {
        service->startServices(*child);
    }
}

NorvantaApp::NorvantaApp(QObject* parent) : QObject(parent) {
    configureAppearance();
    (void)appDelegate_.didFinishLaunching();
    // Made in this order: the session's refresh and the child's state may read what the role
    // manager loaded, and the appearance is applied last, once the screens' state exists.
    roleManager();
    authState();
    childAppState();
    appearanceManager();
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, &NorvantaApp::onApplicationStateChanged);
    }
}

NorvantaApp::~NorvantaApp() = default;

RoleManager* NorvantaApp::roleManager() {
    if (roleManager_ == nullptr) {
        roleManager_ = new RoleManager(this);
    }
    return roleManager_;
}

AuthState* NorvantaApp::authState() {
    if (authState_ == nullptr) {
        authState_ = new AuthState(this);
    }
    return authState_;
}

ChildAppState* NorvantaApp::childAppState() {
    if (childAppState_ == nullptr) {
        childAppState_ = new ChildAppState(this);
    }
    return childAppState_;
}

AppearanceManager* NorvantaApp::appearanceManager() {
    if (appearanceManager_ == nullptr) {
        appearanceManager_ = new AppearanceManager(this);
    }
    return appearanceManager_;
}

void NorvantaApp::rootViewShown() {
    if (rootShown_) {
        return;
    }
    rootShown_ = true;
    appDelegate_.setChildAppState(childAppState());
    appDelegate_.setRoleManager(roleManager());
}

QStringList NorvantaApp::firstScreenFiles() {
    switch (roleManager()->currentRole()) {
    case RoleManager::DeviceRole::Unset:
        return {QStringLiteral("RoleSelectionView.qml")};
    case RoleManager::DeviceRole::Parent:
        return {QStringLiteral("ParentContentView.qml"),
                authState()->isLoggedIn() ? QStringLiteral("DeviceListView.qml") : QStringLiteral("LoginView.qml")};
    case RoleManager::DeviceRole::Child:
        return {QStringLiteral("ChildContentView.qml"), childAppState()->isEnrolled()
                                                            ? QStringLiteral("ChildHomeView.qml")
                                                            : QStringLiteral("ChildEnrollmentView.qml")};
    }
    return {};
}

QList<QFont> NorvantaApp::firstScreenFonts() {
    if (roleManager()->currentRole() != RoleManager::DeviceRole::Parent || !authState()->isLoggedIn()) return {};
    // The dashboard while it loads: the bar (the account's initials and chevron, the title, the
    // refresh and add symbols) and "Loading...". Symbols are drawn at their ink scale.
    const Theme theme;
    const QString symbols = Symbols::fontFamily();
    const auto symbolSize = [&](qreal size) { return std::floor(size * theme.symbolInkScale); };
    return {fontOf(theme.fontFamily, theme.accountInitialsSize, QFont::DemiBold),
            fontOf(symbols, symbolSize(theme.captionSize)),
            fontOf(theme.fontFamily, theme.navigationTitleSize, QFont::DemiBold),
            fontOf(symbols, symbolSize(theme.bodySize)),
            fontOf(symbols, symbolSize(theme.bodySize), QFont::Bold),
            fontOf(theme.fontFamily, theme.subheadlineSize)};
}

void NorvantaApp::sceneBecameActive() {
    authState()->refreshTokenIfNeeded();
    appDelegate_.applicationDidBecomeActive();
}

void NorvantaApp::onApplicationStateChanged(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        sceneBecameActive();
    }
}

int runApplication(int& argc, char** argv, std::function<void(QQuickWindow&)> firstFrame) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Norvanta"));
    QGuiApplication::setOrganizationName(QStringLiteral("Norvanta"));

    // The main run loop lives for the rest of the process, past the event loop's end: work that
    // another thread posts while the application shuts down is then never run, instead of
    // reaching a loop that no longer exists.
    platform::installMainRunLoop(new platform::QtMainRunLoop);
    // The child device's check-in and VPN supervision, restarted by the entry on each activation;
    // made when a child device first asks for it.
    installChildBackgroundServiceMaker([]() -> ChildBackgroundService& { return child::BackgroundService::shared(); });

    useBasicStyle();
    // The application object owns the state objects for the life of the process; it outlives the
    // engine whose screens hold them. It is made once the session has been read (below).
    std::optional<NorvantaApp> app;
    QQmlApplicationEngine engine;
    addModuleImportPath(engine);
    const QUrl mainFile = moduleFileUrl(QStringLiteral("Main.qml"));
    // While the engine's loader thread compiles the window's types, this thread sets up the fonts
    // and a second one reads the stored session from the keychain (opening the Secret Service's
    // libraries and asking it takes milliseconds). load() below then finds the types ready.
    QQmlComponent typesAhead(&engine, mainFile, QQmlComponent::Asynchronous);
    std::thread sessionRead([] { (void)client::Session::token(); });
    addModuleFonts();
    // The first requests (a token refresh, the dashboard's lists) are sent while the first screen
    // is made, but libcurl loads only once it is on screen (see below).
    client::HttpTransport::holdLibraryLoad();
    // The state objects read the session again and get the session's copy, waiting for the read
    // above where it is not done yet; not for the rest of that thread's work (a token found in its
    // older place leaves the settings, a write to disk), which it is joined for at the end.
    app.emplace();
    // The loader thread compiles the first screen next, before this thread makes the window, whose
    // branch would otherwise wait for it.
    std::vector<std::unique_ptr<QQmlComponent>> screensAhead;
    for (const QString& file : app->firstScreenFiles()) {
        screensAhead.push_back(std::make_unique<QQmlComponent>(&engine, moduleFileUrl(file), QQmlComponent::Asynchronous));
    }
    // Meanwhile this thread loads the fonts of the first screen's first frame, which making its
    // texts would otherwise do, and the application's default font, which Qt Quick measures as it
    // makes the first text.
    if (QList<QFont> fonts = app->firstScreenFonts(); !fonts.isEmpty()) {
        fonts.prepend(QGuiApplication::font());
        loadFontsAhead(fonts);
    }
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&*app)}});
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
    if (window != nullptr) {
        // Owned by the window and deleted after the first frame: the call happens once, on this thread.
        auto* once = new QObject(window);
        QObject::connect(window, &QQuickWindow::frameSwapped, once, [window, once, firstFrame = std::move(firstFrame)] {
            once->deleteLater();
            QObject::disconnect(window, nullptr, once, nullptr);
            client::HttpTransport::releaseLibraryLoad();
            if (firstFrame) firstFrame(*window);
        });
    }
    // A window that is never exposed draws no frame; its requests must still go out.
    QTimer::singleShot(firstFrameWait, &application, &client::HttpTransport::releaseLibraryLoad);

    const int code = QGuiApplication::exec();
    // The window has closed. Whatever still waits on the network or on the keychain's service is
    // cancelled and answered now, before the screens and state objects go, so that nothing holds
    // the process or calls back into a process that is being torn down.
    client::HttpTransport::shutdownAll();
    platform::keychain().cancelPending();
    sessionRead.join();
    return code;
}

}  // namespace norvanta::app
