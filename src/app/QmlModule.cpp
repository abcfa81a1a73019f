#include "app/QmlModule.h"

#include "app/ui/Symbols.h"
#include "app/ui/Theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QByteArray>
#include <QFont>
#include <QGuiApplication>

#include <memory>

namespace norvanta::app {

// Named through the environment rather than QQuickStyle, whose library (and the Controls
// templates it links) would then load with every program, before a screen uses a control.
void useBasicStyle() { qputenv("QT_QUICK_CONTROLS_STYLE", QByteArrayLiteral("Basic")); }

void addModuleFonts() {
    (void)Symbols::fontFamily();
    // The screens' face is the default as well: Qt Quick measures the default font as it makes its
    // first text, and a second face loaded for that alone costs time and memory at every start.
    QFont font = QGuiApplication::font();
    font.setFamilies({Theme().fontFamily});
    QGuiApplication::setFont(font);
}

void addModuleImportPath(QQmlEngine& engine) { engine.addImportPath(QStringLiteral("qrc:/")); }

QUrl moduleFileUrl(const QString& fileName) {
    return QUrl(QStringLiteral("qrc:/%1/%2").arg(QLatin1String(moduleUri), fileName));
}

QObject* theme(QQmlEngine& engine) {
    // The engine makes a QML singleton when a component first names it. The URL only places the
    // text inside the module (a name no file has), so nothing is fetched.
    QQmlComponent probe(&engine);
    probe.setData("import QtQml\nimport Norvanta\nQtObject { property QtObject theme: Theme }\n",
                  moduleFileUrl(QStringLiteral("theme-probe.qml")));
    std::unique_ptr<QObject> holder(probe.create());
    if (!holder) {
        qWarning("[QmlModule] theme - %s", qPrintable(probe.errorString().trimmed()));
        return nullptr;
    }
    return holder->property("theme").value<QObject*>();
}

}  // namespace norvanta::app
