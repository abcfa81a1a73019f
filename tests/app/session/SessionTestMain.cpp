#include "platform/DefaultsStore.h"

#include <QGuiApplication>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

// Screens need a GUI application (fonts, windows); they render offscreen with the software
// renderer, as the previews do.
int main(int argc, char* argv[]) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // No test may touch the real defaults file or keychain; fixtures install their own over these.
    norvanta::platform::MemoryDefaultsStore fallback;
    norvanta::platform::installDefaults(&fallback);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    norvanta::platform::installDefaults(nullptr);
    return result;
}
