#include "app/ui/ScenePlacement.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlListReference>
#include <QSet>

namespace norvanta::app {

void ScenePlacement::watch(const QList<QQuickItem*>& items) {
    // The items share most of what holds them: each is watched once.
    QSet<QQuickItem*> held;
    for (QQuickItem* item : items) {
        for (QQuickItem* up = item; up && !held.contains(up); up = up->parentItem()) held.insert(up);
    }
    for (auto it = watched_.begin(); it != watched_.end();) {
        if (held.contains(it.key())) {
            ++it;
            continue;
        }
        for (const auto& connection : std::as_const(it.value())) disconnect(connection);
        it = watched_.erase(it);
    }
    for (QQuickItem* item : std::as_const(held)) {
        if (!watched_.contains(item)) watched_.insert(item, watchOne(item));
    }
}

QList<QMetaObject::Connection> ScenePlacement::watchOne(QQuickItem* item) {
    QList<QMetaObject::Connection> connections;
    for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                              &QQuickItem::heightChanged, &QQuickItem::scaleChanged, &QQuickItem::rotationChanged,
                              &QQuickItem::visibleChanged, &QQuickItem::enabledChanged}) {
        connections.append(connect(item, signal, this, &ScenePlacement::moved));
    }
    connections.append(connect(item, &QQuickItem::clipChanged, this, &ScenePlacement::moved));
    connections.append(connect(item, &QQuickItem::parentChanged, this, &ScenePlacement::regrouped));
    // Gone, its connections go with it; another item made at its address is not watched yet.
    connections.append(connect(item, &QObject::destroyed, this, [this, item] {
        watched_.remove(item);
        emit regrouped();
    }));
    // A transform (a Translate that slides a card in) moves the item without a change of its own.
    const QQmlListReference transforms(item, "transform");
    const QMetaMethod moved = QMetaMethod::fromSignal(&ScenePlacement::moved);
    for (qsizetype i = 0; i < transforms.count(); ++i) {
        QObject* transform = transforms.at(i);
        const QMetaObject* type = transform->metaObject();
        for (int p = QObject::staticMetaObject.propertyCount(); p < type->propertyCount(); ++p) {
            const QMetaProperty property = type->property(p);
            if (property.hasNotifySignal()) connections.append(connect(transform, property.notifySignal(), this, moved));
        }
    }
    return connections;
}

}  // namespace norvanta::app
