#include "app/ui/ScenePlacement.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlListReference>
#include <QSet>

namespace norvanta::app {

void ScenePlacement::watch(const QList<QQuickItem*>& items) {
    for (const auto& connection : std::as_const(connections_)) disconnect(connection);
    connections_.clear();
    // The items share most of what holds them: each is watched once.
    QSet<QQuickItem*> seen;
    for (QQuickItem* item : items) {
        for (QQuickItem* up = item; up && !seen.contains(up); up = up->parentItem()) {
            seen.insert(up);
            watchOne(up);
        }
    }
}

void ScenePlacement::watchOne(QQuickItem* item) {
    for (const auto signal : {&QQuickItem::xChanged, &QQuickItem::yChanged, &QQuickItem::widthChanged,
                              &QQuickItem::heightChanged, &QQuickItem::scaleChanged, &QQuickItem::rotationChanged,
                              &QQuickItem::visibleChanged, &QQuickItem::enabledChanged}) {
        connections_.append(connect(item, signal, this, &ScenePlacement::moved));
    }
    connections_.append(connect(item, &QQuickItem::clipChanged, this, &ScenePlacement::moved));
    connections_.append(connect(item, &QQuickItem::parentChanged, this, &ScenePlacement::regrouped));
    connections_.append(connect(item, &QObject::destroyed, this, &ScenePlacement::regrouped));
    // A transform (a Translate that slides a card in) moves the item without a change of its own.
    const QQmlListReference transforms(item, "transform");
    const QMetaMethod moved = QMetaMethod::fromSignal(&ScenePlacement::moved);
    for (qsizetype i = 0; i < transforms.count(); ++i) {
        QObject* transform = transforms.at(i);
        const QMetaObject* type = transform->metaObject();
        for (int p = QObject::staticMetaObject.propertyCount(); p < type->propertyCount(); ++p) {
            const QMetaProperty property = type->property(p);
            if (property.hasNotifySignal()) connections_.append(connect(transform, property.notifySignal(), this, moved));
        }
    }
}

}  // namespace norvanta::app
