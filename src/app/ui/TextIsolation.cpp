/*
 * Qt-side wrappers over the records display rules: each one converts the QString to a UTF-8
 * std::string, applies the records function of the same name and converts the result back.
 */
#include "app/ui/TextIsolation.h"

#include "records/DisplayValues.h"

namespace norvanta::app {

QString isolated(const QString& outsideText) {
    return QString::fromStdString(records::isolated(outsideText.toStdString()));
}

QString oneLine(const QString& outsideText) {
    return QString::fromStdString(records::oneLine(outsideText.toStdString()));
}

QString shownName(const QString& outsideName) {
    return QString::fromStdString(records::shownName(outsideName.toStdString()));
}

QString codeLine(const QString& outsideText) {
    return QString::fromStdString(records::codeLine(outsideText.toStdString()));
}

// shownName runs first, so the isolation wraps the name exactly as it will be shown.
QString isolatedName(const QString& outsideText) { return isolated(shownName(outsideText)); }

}  // namespace norvanta::app
