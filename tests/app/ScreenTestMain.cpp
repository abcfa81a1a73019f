#include "app/QmlModule.h"
#include "platform/DefaultsStore.h"
#include "platform/VpnPreferences.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

// Screens need a GUI application (fonts, windows); they render offscreen with the software
// renderer, in the style the application itself selects, as the previews do.
int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    norvanta::app::useBasicStyle();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // No test may touch the real defaults file; each fixture installs its own store over this one.
    norvanta::platform::MemoryDefaultsStore fallback;
    norvanta::platform::installDefaults(&fallback);
    // Nor the saved VPN configurations, which a child screen reaches through the shared manager.
    norvanta::platform::MemoryDefaultsStore vpnStore;
    norvanta::platform::VPNPreferences vpnPreferences(vpnStore);
    norvanta::platform::installVPNPreferences(&vpnPreferences);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    norvanta::platform::installVPNPreferences(nullptr);
    norvanta::platform::installDefaults(nullptr);
    return result;
}
