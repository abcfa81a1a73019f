#include "app/ui/ListHold.h"

#include "app/ui/KeyboardUse.h"
#include "app/ui/ScenePlacement.h"
#include "app/ui/WindowPointer.h"
#include "platform/PropertyAssign.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>

#include <algorithm>
#include <optional>

namespace norvanta::app {

namespace {

QList<QPointer<QQuickItem>> itemsOf(const QVariantList& values) {
    QList<QPointer<QQuickItem>> items;
    for (const QVariant& value : values) items.append(qvariant_cast<QQuickItem*>(value));
    return items;
}

QVariantList valuesOf(const QList<QPointer<QQuickItem>>& items) {
    QVariantList values;
    for (const auto& item : items) values.append(QVariant::fromValue(item.data()));
    return values;
}

// Whether `scenePoint` lies inside every ancestor of `item` that clips what it holds (and inside
// `item` itself when it clips): where the item's content can show.
bool insideClips(const QQuickItem* item, QPointF scenePoint) {
    for (const QQuickItem* up = item; up; up = up->parentItem()) {
        if (up->clip() && !QRectF(0, 0, up->width(), up->height()).contains(up->mapFromScene(scenePoint))) return false;
    }
    return true;
}

// The nearest ancestor of `item` that clips: the view its content scrolls in.
const QQuickItem* viewOf(const QQuickItem* item) {
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up->clip()) return up;
    }
    return nullptr;
}

bool shown(const QQuickItem* item) { return item && item->isVisible() && item->isEnabled() && item->window(); }

// Whether a pointer at `scenePoint` aims at the list `item`: on it, or on what follows it in the
// content it scrolls with, where that shows.
bool pointerAims(const QQuickItem* item, QPointF scenePoint) {
    if (!shown(item) || !insideClips(item, scenePoint)) return false;
    const QPointF local = item->mapFromScene(scenePoint);
    if (local.y() < 0) return false;
    return viewOf(item) || item->clip() || QRectF(0, 0, item->width(), item->height()).contains(local);
}

// Whether the pointer at `scenePoint` is on `item` where it shows.
bool pointerOn(const QQuickItem* item, QPointF scenePoint) {
    return shown(item) && insideClips(item, scenePoint) &&
           QRectF(0, 0, item->width(), item->height()).contains(item->mapFromScene(scenePoint));
}

bool holdsFocus(const QQuickItem* item, const QQuickItem* focused) {
    return item && focused && (item == focused || item->isAncestorOf(focused));
}

// Whether the focused control follows the list `item` in the content it scrolls with.
bool follows(const QQuickItem* item, const QQuickItem* focused) {
    if (holdsFocus(item, focused)) return true;
    const QQuickItem* view = viewOf(item);
    return view && view->isAncestorOf(focused) && focused->mapToItem(item, QPointF(0, 0)).y() >= 0;
}

}  // namespace

ListHold::ListHold(QQuickItem* parent)
    : QQuickItem(parent), keyboard_(new KeyboardUse(this)), placement_(new ScenePlacement(this)) {
    connect(keyboard_, &KeyboardUse::steeringChanged, this, &ListHold::focusMoved);
    connect(placement_, &ScenePlacement::moved, this, &ListHold::recheckAtFrame);
    connect(placement_, &ScenePlacement::regrouped, this, [this] {
        regrouped_ = true;
        recheckAtFrame();
    });
}

ListHold::~ListHold() { watch(nullptr); }

QVariantList ListHold::lists() const { return valuesOf(lists_); }

void ListHold::setLists(const QVariantList& lists) {
    const auto items = itemsOf(lists);
    if (items == lists_) return;
    lists_ = items;
    pressed_ = QList<bool>(lists_.size(), false);
    emit listsChanged();
    watchPlacement();
    recheck();
}

QVariantList ListHold::keepers() const { return valuesOf(keepers_); }

void ListHold::setKeepers(const QVariantList& keepers) {
    const auto items = itemsOf(keepers);
    if (items == keepers_) return;
    keepers_ = items;
    emit keepersChanged();
    watchPlacement();
    recheck();
}

void ListHold::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    switch (change) {
    case ItemSceneChange: watch(value.window); break;
    case ItemVisibleHasChanged:
    case ItemEnabledHasChanged: recheck(); break;
    default: break;
    }
}

void ListHold::watch(QQuickWindow* window) {
    if (window_ == window) return;
    for (const auto& connection : std::as_const(windowWatch_)) disconnect(connection);
    windowWatch_.clear();
    disconnect(frame_);
    frame_ = {};
    window_ = window;
    pointer_ = window_ ? WindowPointer::of(window_) : nullptr;
    pressed_ = QList<bool>(lists_.size(), false);
    if (window_) {
        windowWatch_ = {
            connect(pointer_, &WindowPointer::input, this, &ListHold::input),
            connect(window_, &QQuickWindow::activeFocusItemChanged, this, &ListHold::focusMoved),
        };
    }
    watchPlacement();
    recheck();
}

void ListHold::focusMoved() {
    // A focus that comes to a list holds it at once; one that leaves lets go only in the frame that
    // follows: the focus moves in the middle of a change (a question opening takes it before the
    // screen has paused its hold for it, in no set order), and a Tab may move it several times.
    // The focused control is watched too (it may move below or above a list it keeps held), so it
    // is found again then.
    recheck(Release::AtFrame);
    regrouped_ = true;
    recheckAtFrame();
}

void ListHold::watchPlacement() {
    regrouped_ = false;
    QList<QQuickItem*> items;
    if (window_) {
        for (const auto& item : std::as_const(lists_)) items.append(item);
        for (const auto& item : std::as_const(keepers_)) items.append(item);
        if (keyboard_->steering()) items.append(window_->activeFocusItem());
    }
    placement_->watch(items);
}

void ListHold::recheckAtFrame() {
    // A window that is going (its content item already taken down) draws no more frames.
    if (frame_ || !window_ || !window_->contentItem()) return;
    // Whatever brings a list under a pointer that does not move (a sheet that slides in or is laid
    // out, a tab that is chosen, a view that scrolls, a list above that grows) may move it in
    // several steps, some of them only as the frame lays out: the hold looks once, after the
    // animations and every layout of the frame have placed everything and before it is drawn, so
    // that it never lets changes in for a list that is only half way there. (A look as the hold
    // itself is polished could come before a layout polished after it in the same frame.)
    frame_ = connect(window_, &QQuickWindow::afterAnimating, this, [this] {
        disconnect(frame_);
        frame_ = {};
        if (regrouped_) watchPlacement();
        recheck();
    });
    window_->update();
}

void ListHold::pressAt(QPointF scenePoint) {
    for (qsizetype i = 0; i < lists_.size(); ++i) pressed_[i] = pressed_[i] || pointerAims(lists_[i], scenePoint);
}

void ListHold::input(QEvent* event) {
    // After the event has been delivered: the row that was pressed acts on the rows as they stood.
    const auto afterDelivery = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                pressed_ = QList<bool>(lists_.size(), false);
                recheck();
            },
            Qt::QueuedConnection);
    };
    const bool active = isVisible() && isEnabled() && !paused_;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (active) pressAt(static_cast<QMouseEvent*>(event)->scenePosition());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) afterDelivery();
        break;
    case QEvent::TouchBegin:
        if (!active) break;
        for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) pressAt(point.scenePosition());
        break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: afterDelivery(); break;
    default: break;
    }
    recheck();
}

void ListHold::setPaused(bool paused) {
    if (!platform::assignProperty(this, paused_, paused, &ListHold::pausedChanged)) return;
    // Once whatever ended the pause has settled: the lists it covered are enabled again by the
    // same change, in no set order.
    QMetaObject::invokeMethod(this, [this] { recheck(); }, Qt::QueuedConnection);
}

void ListHold::recheck(Release release) {
    if (paused_) return;
    const bool active = window_ && isVisible() && isEnabled();
    const std::optional<QPointF> pointer = active && pointer_ ? pointer_->at() : std::nullopt;
    const QQuickItem* focused = active && keyboard_->steering() ? window_->activeFocusItem() : nullptr;
    const bool onKeeper = std::any_of(keepers_.begin(), keepers_.end(), [&](const QPointer<QQuickItem>& keeper) {
        return (pointer && pointerOn(keeper, *pointer)) || (shown(keeper) && holdsFocus(keeper, focused));
    });
    // A field takes the next key wherever it moves: typing in one aims at no row.
    const bool focusAims = focused && !(focused->flags() & ItemAcceptsInputMethod);
    QList<bool> held(lists_.size(), false);
    for (qsizetype i = 0; i < lists_.size(); ++i) {
        const QQuickItem* list = lists_[i];
        if (!active || !shown(list)) continue;
        const bool was = i < held_.size() && held_[i];
        const bool begins = (pointer && pointerAims(list, *pointer)) || pressed_.value(i) ||
                            (focusAims && holdsFocus(list, focused));
        const bool keeps = was && (onKeeper || (focused && follows(list, focused)));
        held[i] = begins || keeps || (was && release == Release::AtFrame);
    }
    platform::assignProperty(this, held_, held, &ListHold::heldChanged);
}

}  // namespace norvanta::app
