#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Text from outside made ready for placing inside one of the application's own sentences, its
// writing direction kept to itself (records::isolated). Sentences built in C++ call the function;
// those a screen writes call `TextIsolation.isolated(text)`, the same rule.
QString isolated(const QString& outsideText);

// A name from outside made ready for one line: line breaks and other control characters become
// spaces (records::oneLine). NameText shows every name this way.
QString oneLine(const QString& outsideText);

// A name from outside as NameText shows it: on one line, and written out as its code points when
// none of its characters can be seen (records::shownName).
QString shownName(const QString& outsideName);

// A code or an address from outside made ready for one line of characters: line breaks and other
// control characters are dropped (records::codeLine). CodeText shows every code this way.
QString codeLine(const QString& outsideText);

// A name from outside placed inside one of the application's own sentences: as NameText shows it
// (shownName), and isolated. Sentences built in C++ call the function; those a screen writes
// call `TextIsolation.isolatedName(child.name)`.
QString isolatedName(const QString& outsideText);

class TextIsolation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString isolated(const QString& outsideText) const { return app::isolated(outsideText); }
    Q_INVOKABLE QString oneLine(const QString& outsideText) const { return app::oneLine(outsideText); }
    Q_INVOKABLE QString shownName(const QString& outsideName) const { return app::shownName(outsideName); }
    Q_INVOKABLE QString codeLine(const QString& outsideText) const { return app::codeLine(outsideText); }
    Q_INVOKABLE QString isolatedName(const QString& outsideText) const { return app::isolatedName(outsideText); }
};

}  // namespace norvanta::app
