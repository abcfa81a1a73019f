#include "app/ui/ListKeys.h"

#include "app/ui/FocusReturn.h"
#include "app/ui/FocusReveal.h"
#include "app/ui/RowItems.h"
#include "app/ui/RowsExtent.h"
#include "app/ui/ViewTabOrder.h"

#include <QKeyEvent>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace norvanta::app {

namespace {

// How many times a view is scrolled to where a row it has not made should stand: its place is a
// guess from the rows' mean height until the rows around it are made; a second look corrects it,
// the rest are there to spare.
constexpr int makePasses = 4;
// ListView.Contain: scrolled just enough to show the whole row.
constexpr int positionContain = 4;


bool isFlickable(const QQuickItem* item) {
    return item->property("flickableDirection").isValid() && item->property("contentItem").value<QQuickItem*>();
}

QQuickItem* contentOf(const QQuickItem* flickable) { return flickable->property("contentItem").value<QQuickItem*>(); }

}  // namespace

void ListKeys::setView(QQuickItem* view) {
    if (view == view_) return;
    if (view_) disconnect(view_, nullptr, this, nullptr);
    view_ = view;
    // A repeater's rows are its parent's children: the keys reach that parent, not the repeater.
    if (view_ && isRepeater(view_)) connect(view_, &QQuickItem::parentChanged, this, &ListKeys::watchKeys);
    watchKeys();
    emit viewChanged();
}

QQuickItem* ListKeys::scroller() const {
    if (scroller_ || !view_) return scroller_;
    for (QQuickItem* item = view_->parentItem(); item != nullptr; item = item->parentItem()) {
        if (isFlickable(item)) return item;
    }
    return isFlickable(view_) ? view_.data() : nullptr;
}

void ListKeys::setScroller(QQuickItem* scroller) {
    if (scroller == scroller_) return;
    scroller_ = scroller;
    emit scrollerChanged();
}

void ListKeys::setExtent(RowsExtent* extent) {
    if (extent == extent_) return;
    extent_ = extent;
    emit extentChanged();
}

void ListKeys::watchKeys() {
    if (watched_) watched_->removeEventFilter(this);
    watched_ = view_ && isRepeater(view_) ? view_->parentItem() : view_.data();
    if (watched_) watched_->installEventFilter(this);
}

bool ListKeys::eventFilter(QObject* watched, QEvent* event) {
    // The keys come here on their way up from the focused control, only when it did not take them.
    if (watched != watched_ || event->type() != QEvent::KeyPress) return false;
    auto* const key = static_cast<QKeyEvent*>(event);
    if (!press(*key)) return false;
    key->accept();
    return true;
}

bool ListKeys::press(const QKeyEvent& key) {
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    const int code = key.key();
    if (code != Qt::Key_Up && code != Qt::Key_Down && code != Qt::Key_PageUp && code != Qt::Key_PageDown &&
        code != Qt::Key_Home && code != Qt::Key_End) {
        return false;
    }
    const int current = focusedRow();
    if (current < 0) return false;
    const int count = view_->property("count").toInt();
    switch (code) {
    case Qt::Key_Up: moveTo(current - 1, -1); break;
    case Qt::Key_Down: moveTo(current + 1, 1); break;
    case Qt::Key_Home: moveTo(0, 1); break;
    case Qt::Key_End: moveTo(count - 1, -1); break;
    default: {
        // A view's height on: the view scrolls by its height, and the row that stands one height
        // from the focused one takes the focus (the last or first row where the list ends before).
        QQuickItem* const scroll = scroller();
        QQuickItem* const row = rowAt(current);
        if (!scroll || !row) return true;
        const int step = code == Qt::Key_PageDown ? 1 : -1;
        const qreal height = scroll->height();
        scrollTo(scroll->property("contentY").toReal() + step * height);
        const qreal scrolled = scroll->property("contentY").toReal();
        // The row's place before the layout, moved as far as the layout moved the scroll view to
        // keep the rows it shows in place (the guess for the rows above them changed).
        const qreal wanted = contentY(row) + step * height;
        layOut();
        int target = rowAtY(wanted + scroll->property("contentY").toReal() - scrolled);
        if (target < 0 || (target - current) * step <= 0) target = current + step;
        moveTo(target, step);
    }
    }
    // At the list's end the focus stays on its row: the key goes no further.
    return true;
}

int ListKeys::focusedRow() const {
    QQuickWindow* const window = view_ ? view_->window() : nullptr;
    if (!window) return -1;
    const QQuickItem* const rows = isRepeater(view_) ? view_->parentItem() : contentOf(view_);
    const QQuickItem* row = window->activeFocusItem();
    while (row && row->parentItem() != rows) row = row->parentItem();
    if (!row) return -1;
    if (!isRepeater(view_)) {
        const QVariant place = rowPlace(row);
        return place.isValid() ? place.toInt() : -1;
    }
    const int count = view_->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        if (rowAt(index) == row) return index;
    }
    return -1;
}

QQuickItem* ListKeys::rowAt(int index) const { return rowItemAt(view_, index); }

QQuickItem* ListKeys::makeRow(int index) {
    QQuickItem* const scroll = scroller();
    for (int pass = 0; pass < makePasses; ++pass) {
        if (QQuickItem* row = rowAt(index)) return row;
        if (!scroll || isRepeater(view_)) return nullptr;
        if (scroll == view_) {
            // A list that scrolls on its own knows where its rows stand.
            QMetaObject::invokeMethod(view_, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, positionContain));
            continue;
        }
        // A list laid out in the scroll view: the row's place is told from the nearest row made,
        // at the rows' mean pitch.
        const int count = view_->property("count").toInt();
        const qreal spacing = view_->property("spacing").toReal();
        const qreal pitch = (view_->property("contentHeight").toReal() + spacing) / std::max(1, count);
        int nearest = -1;
        QQuickItem* nearestRow = nullptr;
        for (QQuickItem* child : contentOf(view_)->childItems()) {
            const QVariant place = rowPlace(child);
            if (!place.isValid() || place.toInt() < 0) continue;
            if (!nearestRow || std::abs(place.toInt() - index) < std::abs(nearest - index)) {
                nearest = place.toInt();
                nearestRow = child;
            }
        }
        const qreal top = nearestRow ? contentY(nearestRow) + (index - nearest) * pitch : contentY(view_) + index * pitch;
        // The row's guessed place in the middle of the view.
        scrollTo(top - (scroll->height() - pitch) / 2);
        layOut();
    }
    return rowAt(index);
}

int ListKeys::rowAtY(qreal y) const {
    // The row whose top is the last one at or above `y`; the first row made when all lie below.
    int found = -1;
    qreal foundTop = 0;
    int first = -1;
    const auto consider = [&](QQuickItem* row, int index) {
        if (!row || !row->isVisible() || index < 0) return;
        const qreal top = contentY(row);
        if (first < 0 || index < first) first = index;
        if (top <= y && (found < 0 || top > foundTop)) {
            found = index;
            foundTop = top;
        }
    };
    if (isRepeater(view_)) {
        const int count = view_->property("count").toInt();
        for (int index = 0; index < count; ++index) consider(rowAt(index), index);
    } else {
        for (QQuickItem* child : contentOf(view_)->childItems()) {
            const QVariant place = rowPlace(child);
            if (place.isValid()) consider(child, place.toInt());
        }
    }
    return found >= 0 ? found : first;
}

qreal ListKeys::contentY(const QQuickItem* item) const {
    QQuickItem* const scroll = scroller();
    return scroll ? item->mapToItem(contentOf(scroll), QPointF(0, 0)).y() : item->y();
}

void ListKeys::scrollTo(qreal y) {
    QQuickItem* const scroll = scroller();
    if (!scroll) return;
    // A list view's content may begin above 0 (its header).
    const qreal lowest = scroll->property("originY").toReal();
    const qreal highest = lowest + std::max(0.0, scroll->property("contentHeight").toReal() - scroll->height());
    scroll->setProperty("contentY", std::clamp(y, lowest, highest));
}

void ListKeys::layOut() {
    if (extent_) {
        extent_->layOut();
    } else if (!isRepeater(view_)) {
        QMetaObject::invokeMethod(view_, "forceLayout");
    }
}

void ListKeys::moveTo(int index, int step) {
    const int count = view_->property("count").toInt();
    // A row that holds no control (nothing in it takes the focus) is passed over.
    for (int at = index; at >= 0 && at < count; at += step) {
        QQuickItem* const control = FocusReturn::firstControlIn(makeRow(at));
        if (!control) continue;
        control->forceActiveFocus(Qt::TabFocusReason);
        FocusReveal().show(control);
        return;
    }
}

}  // namespace norvanta::app
