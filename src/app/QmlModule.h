#pragma once

#include <QString>
#include <QUrl>

class QObject;
class QQmlEngine;

namespace norvanta::app {

// Everything the application and its tools need to load screens from the "Norvanta" QML module.
// Executables that load QML also link norvanta_app_libplugin and say
// Q_IMPORT_QML_PLUGIN(NorvantaPlugin) once.

// The URI screens import.
inline constexpr auto moduleUri = "Norvanta";

// Selects the Basic Quick Controls style so that screens look the same on every machine.
// Call before the first engine is created.
void useBasicStyle();

// Adds the module's own fonts (the icon font) to the font database and makes the screens' face the
// application's default. Call before the first window is made: a font added while a window exists
// makes it drop its font caches and lay out all its text again before its next frame.
void addModuleFonts();

// Lets `engine` resolve `import Norvanta` from the module's resources.
void addModuleImportPath(QQmlEngine& engine);

// The resource URL of a file of the module, e.g. moduleFileUrl("Main.qml").
QUrl moduleFileUrl(const QString& fileName);

// The engine's instance of the Theme singleton (its `dark` property switches the appearance),
// or nullptr when the module cannot be loaded.
QObject* theme(QQmlEngine& engine);

}  // namespace norvanta::app
