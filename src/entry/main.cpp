/*
 * Program entry: registers the statically linked QML plugin and returns runApplication's exit
 * code.
 */
#include "entry/AppEntry.h"

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(NorvantaPlugin)

int main(int argc, char* argv[]) { return norvanta::entry::runApplication(argc, argv); }
