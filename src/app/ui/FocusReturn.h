#pragma once

#include <QJSValue>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Gives the keyboard focus back when something laid over a screen (an alert, a sheet, a menu)
// closes, or when the row that held it went away. The focus goes to `before`, the control that had
// it when the overlay opened, with two exceptions: when the focus has meanwhile moved somewhere
// outside the overlay of its own accord (a sheet that opened as an alert closed holds its first
// field), it stays there; and when `before` is gone, hidden or holds no control (a row the action
// removed, a menu entry, a screen whose control went), the first control of `screen` takes it, so
// that the focus never ends up nowhere.
//
// Arguments are taken as script values: a screen passes whatever its properties hold, null or
// undefined included, and anything but an item counts as no item.
class FocusReturn : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `current` is the window's active focus item now (Window.activeFocusItem of the caller).
    Q_INVOKABLE void giveBack(const QJSValue& overlay, const QJSValue& before, const QJSValue& screen,
                              const QJSValue& current) const;
    // Gives the focus to the first of `candidates` (an array) that shows and takes it, else to the
    // first control of `screen`.
    Q_INVOKABLE void moveTo(const QJSValue& candidates, const QJSValue& screen) const;
    // The first control inside `item` that Tab reaches (`item` itself if Tab stops on it), or null.
    Q_INVOKABLE QQuickItem* firstControl(const QJSValue& item) const;
    static QQuickItem* firstControlIn(QQuickItem* item);
    // Whether `item` is `outer` or lies inside it.
    Q_INVOKABLE bool contains(const QJSValue& outer, const QJSValue& item) const;
    static bool containsIn(const QQuickItem* outer, const QQuickItem* item);

    // `moveTo` for C++ callers.
    static void moveFocus(const QList<QQuickItem*>& candidates, QQuickItem* screen);
};

}  // namespace norvanta::app
