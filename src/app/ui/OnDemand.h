#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Makes its item only while `active`, as the last child of the item it is declared in, and lets it
// go as soon as `active` turns false: a Loader without an item of its own, for what many controls
// hold and few show at a time (a focus ring: one in every control, shown on one of them at most).
//     OnDemand { active: root.activeFocus; Rectangle { anchors.fill: parent } }
// The item's `parent` is that item from its making on, so bindings on it hold from the start.
class OnDemand : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QQmlComponent* component READ component WRITE setComponent NOTIFY componentChanged)
    Q_PROPERTY(QQuickItem* item READ item NOTIFY itemChanged)
    Q_CLASSINFO("DefaultProperty", "component")

public:
    using QObject::QObject;

    bool active() const { return active_; }
    void setActive(bool active);
    QQmlComponent* component() const { return component_; }
    void setComponent(QQmlComponent* component);
    QQuickItem* item() const { return item_; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void activeChanged();
    void componentChanged();
    void itemChanged();

private:
    void update();
    void make();
    void letGo();

    bool active_ = false;
    bool complete_ = false;
    QPointer<QQmlComponent> component_;
    QPointer<QQuickItem> item_;
};

}  // namespace norvanta::app
