#include "app/ui/OnDemand.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlInfo>

namespace norvanta::app {

void OnDemand::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    update();
    emit activeChanged();
}

void OnDemand::setComponent(QQmlComponent* component) {
    if (component_ == component) return;
    letGo();
    component_ = component;
    update();
    emit componentChanged();
}

void OnDemand::componentComplete() {
    complete_ = true;
    update();
}

void OnDemand::update() {
    if (!complete_) return;
    if (active_ && !item_) make();
    else if (!active_ && item_) letGo();
}

void OnDemand::make() {
    auto* const host = qobject_cast<QQuickItem*>(parent());
    if (!component_ || !host) {
        if (!host) qmlWarning(this) << "OnDemand makes its item only inside an item";
        return;
    }
    QQmlContext* const context = component_->creationContext() ? component_->creationContext() : qmlContext(this);
    QObject* const made = component_->beginCreate(context);
    auto* const item = qobject_cast<QQuickItem*>(made);
    if (!item) {
        if (made) qmlWarning(this) << "OnDemand makes items only";
        delete made;
        return;
    }
    // Parented before its bindings first run, as a Loader does: `parent` holds from the start. Owned
    // here, it goes with this object.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(host);
    component_->completeCreate();
    item_ = item;
    emit itemChanged();
}

void OnDemand::letGo() {
    if (!item_) return;
    QQuickItem* const item = item_;
    item_ = nullptr;
    // Later, as a Loader does: the change that lets it go may come from a binding inside it.
    item->setParentItem(nullptr);
    item->setVisible(false);
    item->deleteLater();
    emit itemChanged();
}

}  // namespace norvanta::app
