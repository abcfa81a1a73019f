#include "app/ui/FocusReturn.h"

#include "app/ui/RowItems.h"

#include <QQuickWindow>

#include <algorithm>

namespace norvanta::app {

namespace {

bool containsItem(const QQuickItem* outer, const QQuickItem* item) {
    if (outer == nullptr) return false;
    for (const QQuickItem* at = item; at != nullptr; at = at->parentItem()) {
        if (at == outer) return true;
    }
    return false;
}

// Whether the active focus rests on `item` or on a control inside it that Tab reaches.
bool holdsControl(const QQuickItem* item) {
    if (!item->hasActiveFocus()) return false;
    if (item->activeFocusOnTab()) return true;
    const QList<QQuickItem*> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [](const QQuickItem* child) { return holdsControl(child); });
}

// The item that the focus rests on in the tree that holds `item`, also while its window is not the
// one with the keyboard (or it is in none yet): the end of the chain of focus scopes from the top.
QQuickItem* focusHolder(QQuickItem* item) {
    if (item == nullptr) return nullptr;
    QQuickItem* at = item->window() != nullptr ? item->window()->contentItem() : item;
    while (at->parentItem() != nullptr) at = at->parentItem();
    while (at->isFocusScope() && at->scopedFocusItem() != nullptr) at = at->scopedFocusItem();
    return at;
}

void moveFocusTo(const QList<QQuickItem*>& candidates, QQuickItem* screen) {
    for (QQuickItem* item : candidates) {
        if (item == nullptr || !item->isVisible()) continue;
        // A control that is not enabled again yet takes the focus as soon as it is; a focus scope
        // hands the focus on to the control it last had focused.
        item->forceActiveFocus(Qt::PopupFocusReason);
        if (item->activeFocusOnTab() || holdsControl(item)) return;
    }
    if (QQuickItem* first = FocusReturn::firstControlIn(screen)) first->forceActiveFocus(Qt::PopupFocusReason);
}

}  // namespace

void FocusReturn::giveBack(const QJSValue& overlay, const QJSValue& before, const QJSValue& screen,
                           const QJSValue& current) const {
    QQuickItem* const over = itemOf(overlay);
    // With no active focus item, the focus still rests somewhere: an alert that opened meanwhile
    // keeps it on its answer, even though another window has the keyboard now.
    QQuickItem* const focused = itemOf(current) != nullptr ? itemOf(current) : focusHolder(over);
    if (focused != nullptr && !containsItem(over, focused) && !containsItem(focused, over)) return;
    moveFocusTo(QList<QQuickItem*>{itemOf(before)}, itemOf(screen));
}

void FocusReturn::moveTo(const QJSValue& candidates, const QJSValue& screen) const {
    QList<QQuickItem*> items;
    const int count = candidates.property(QStringLiteral("length")).toInt();
    for (int i = 0; i < count; ++i) items.append(itemOf(candidates.property(quint32(i))));
    moveFocusTo(items, itemOf(screen));
}

void FocusReturn::moveFocus(const QList<QQuickItem*>& candidates, QQuickItem* screen) {
    moveFocusTo(candidates, screen);
}

QQuickItem* FocusReturn::firstControl(const QJSValue& item) const { return firstControlIn(itemOf(item)); }

QQuickItem* FocusReturn::firstControlIn(QQuickItem* item) {
    if (item == nullptr) return nullptr;
    if (item->activeFocusOnTab() && item->isVisible() && item->isEnabled()) return item;
    QQuickItem* const next = item->nextItemInFocusChain(true);
    return next != nullptr && containsItem(item, next) ? next : nullptr;
}

bool FocusReturn::contains(const QJSValue& outer, const QJSValue& item) const {
    return containsItem(itemOf(outer), itemOf(item));
}

bool FocusReturn::containsIn(const QQuickItem* outer, const QQuickItem* item) { return containsItem(outer, item); }

}  // namespace norvanta::app
