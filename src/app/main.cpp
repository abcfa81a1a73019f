#include "app/AppEntry.h"
#include "app/QmlModule.h"
#include "child/BackgroundService.h"
#include "platform/Dispatch.h"
#include "platform/qt/QtMainRunLoop.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

int main(int argc, char* argv[]) {
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Norvanta"));
    QGuiApplication::setOrganizationName(QStringLiteral("Norvanta"));

    // The main run loop lives for the rest of the process, past the event loop's end: work that
    // another thread posts while the application shuts down is then never run, instead of
    // reaching a loop that no longer exists.
    norvanta::platform::installMainRunLoop(new norvanta::platform::QtMainRunLoop);
    // The child device's check-in and VPN supervision, restarted by the entry on each activation.
    norvanta::app::installChildBackgroundService(&norvanta::child::BackgroundService::shared());

    norvanta::app::useBasicStyle();
    // The application object owns the state objects for the life of the process; it outlives the
    // engine whose screens hold them.
    norvanta::app::NorvantaApp app;
    QQmlApplicationEngine engine;
    norvanta::app::addModuleImportPath(engine);
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}});
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &application,
        [](QObject* root, const QUrl&) {
            if (root == nullptr) QCoreApplication::exit(1);
        },
        Qt::QueuedConnection);
    engine.load(norvanta::app::moduleFileUrl(QStringLiteral("Main.qml")));

    return QGuiApplication::exec();
}
