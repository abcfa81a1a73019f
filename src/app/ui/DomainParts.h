#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// A domain from outside cut where its registrable part begins (records::registrableStart), each
// part made ready for one line as a name is (oneLine): [what stands before, the site's own name].
// "accounts.google.com.evil.example" gives ["accounts.google.com.", "evil.example"]. A part longer
// than any real domain is shortened in its middle, so that laying it out costs what a real one does.
QStringList domainParts(const QString& domain);

class DomainParts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QStringList split(const QString& domain) const { return domainParts(domain); }
};

}  // namespace norvanta::app
