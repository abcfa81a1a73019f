/*
 * Registers the Norvanta plugin, then returns runApplication's exit code.
 */
#include "app/AppEntry.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

int main(int argc, char* argv[]) { return norvanta::app::runApplication(argc, argv); }
