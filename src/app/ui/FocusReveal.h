#pragma once

#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Scrolls a control that takes the keyboard focus into view: every scroll view that holds it moves
// just enough to show it with a margin. Pressable and the text fields call it; a control that
// takes focus some other way calls `show(item)` from its onActiveFocusChanged.
class FocusReveal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void show(QQuickItem* item) const;
};

}  // namespace norvanta::app
