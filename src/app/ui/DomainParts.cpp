#include "app/ui/DomainParts.h"

#include "app/ui/TextIsolation.h"
#include "records/DomainNames.h"

#include <string>

namespace norvanta::app {

namespace {

// The longest domain DNS carries is 253 characters; anything longer is kept at its start and its
// end, which is all one line can show of it anyway.
constexpr qsizetype longestShown = 256;

QString bounded(const QString& part) {
    if (part.size() <= longestShown) return part;
    const qsizetype half = longestShown / 2;
    // Cut between characters, never inside a surrogate pair.
    qsizetype headEnd = half;
    if (part.at(headEnd - 1).isHighSurrogate()) --headEnd;
    qsizetype tailStart = part.size() - half;
    if (part.at(tailStart).isLowSurrogate()) ++tailStart;
    return part.left(headEnd) + QChar(0x2026) + part.mid(tailStart);
}

}  // namespace

QStringList domainParts(const QString& domain) {
    const std::string text = domain.toStdString();
    const std::size_t start = records::registrableStart(text);
    const QString head = QString::fromStdString(text.substr(0, start));
    const QString site = QString::fromStdString(text.substr(start));
    return {bounded(oneLine(head)), bounded(oneLine(site))};
}

}  // namespace norvanta::app
