#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Text from outside made ready for placing inside one of the application's own sentences, its
// writing direction kept to itself (records::isolated). Sentences built in C++ call the function;
// those a screen writes call `TextIsolation.isolated(text)`, the same rule.
QString isolated(const QString& outsideText);

class TextIsolation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString isolated(const QString& outsideText) const { return app::isolated(outsideText); }
};

}  // namespace norvanta::app
