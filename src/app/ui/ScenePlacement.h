#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QQuickItem>

namespace norvanta::app {

// Tells when some of a few items may have moved in their window's scene, or turned shown or hidden:
// a change of the place, size, scale, rotation, transform, clip, visibility or enabling of any of
// them or of any item that holds them (a view that scrolls moves its content item, a layout or an
// animation moves a card or a sheet, a chosen tab shows its page, a window resized resizes its
// content). It says nothing of what merely animates beside them.
// The items that hold them are read by `watch`; once one of the watched items has been given
// another parent or has gone, `regrouped` says that they must be read again.
class ScenePlacement : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Watches `items` (null entries are skipped) and what holds them, in place of what it watched.
    // What it watched already stays watched as it was: a focus that moves to the next row costs
    // only that row.
    void watch(const QList<QQuickItem*>& items);

signals:
    void moved();
    void regrouped();

private:
    QList<QMetaObject::Connection> watchOne(QQuickItem* item);

    QHash<QQuickItem*, QList<QMetaObject::Connection>> watched_;
};

}  // namespace norvanta::app
