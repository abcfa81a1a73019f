#pragma once

#include <QJSValue>
#include <QMetaObject>
#include <QQuickItem>

namespace norvanta::app {

// The rows of a list are the items of a Repeater or of a view (ListView and its kind).
inline bool isRepeater(const QQuickItem* rows) { return rows->inherits("QQuickRepeater"); }

// The row at `index` of a Repeater or a view, or none where it is not made.
inline QQuickItem* rowItemAt(QQuickItem* rows, int index) {
    QQuickItem* row = nullptr;
    if (rows == nullptr) return row;
    const char* const method = isRepeater(rows) ? "itemAt" : "itemAtIndex";
    QMetaObject::invokeMethod(rows, method, Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, index));
    return row;
}

// The item a QML value holds, if it holds one.
inline QQuickItem* itemOf(const QJSValue& value) { return qobject_cast<QQuickItem*>(value.toQObject()); }

}  // namespace norvanta::app
