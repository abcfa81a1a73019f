#include "app/ui/OpenThing.h"

#include <QQuickWindow>

#include <algorithm>
#include <vector>

namespace norvanta::app {

namespace {

// The things open now, in every window, in the order they opened: the innermost last. Touched on
// the main thread only, as every item is.
std::vector<OpenThingAttached*>& openThings() {
    static std::vector<OpenThingAttached*> things;
    return things;
}

bool contains(const QQuickItem* outer, const QQuickItem* item) {
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (at == outer) return true;
    }
    return false;
}

}  // namespace

OpenThingAttached::OpenThingAttached(QObject* parent) : QObject(parent) {}

// Gone with its item: it leaves the list without telling anyone, who may be going too.
OpenThingAttached::~OpenThingAttached() {
    auto& things = openThings();
    things.erase(std::remove(things.begin(), things.end(), this), things.end());
}

QQuickItem* OpenThingAttached::item() const { return qobject_cast<QQuickItem*>(parent()); }

void OpenThingAttached::setOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    auto& things = openThings();
    things.erase(std::remove(things.begin(), things.end(), this), things.end());
    if (open_) things.push_back(this);
    emit openChanged();
}

void OpenThingAttached::setFocusArea(QQuickItem* area) {
    if (area == focusArea_) return;
    focusArea_ = area;
    emit focusAreaChanged();
}

bool OpenThingAttached::closeInnermostInside() {
    QQuickItem* const scope = item();
    if (scope == nullptr) return false;
    const QQuickItem* const focused = scope->window() != nullptr ? scope->window()->activeFocusItem() : nullptr;
    OpenThingAttached* innermost = nullptr;
    for (OpenThingAttached* thing : openThings()) {
        const QQuickItem* const at = thing->item();
        // A thing in a tab or page not shown now stays open for when it shows again.
        if (at == nullptr || at == scope || !contains(scope, at) || !at->isVisible()) continue;
        innermost = thing;
        if (contains(thing->focusArea_ != nullptr ? thing->focusArea_.get() : at, focused)) break;
    }
    if (innermost == nullptr) return false;
    emit innermost->closeRequested();
    return true;
}

}  // namespace norvanta::app
