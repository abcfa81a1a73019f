/*
 * Moves the keyboard focus to a neighbouring row once the row that held it has left the list. A
 * removal is recorded either ahead of time by `removing`, or as it happens by `removed`, which a
 * repeater's `itemRemoved` or a view model's about-to-remove and about-to-reset signals call while
 * the row still stands. Recording a removal saves the row's key and the keys that may take its
 * place, and sets `waiting_`. Every later change of the rows, the model or `settled` queues one
 * `settle`. `settle` waits until the row is gone and the focus has fallen back, then tries the
 * candidate rows' controls, then `after`, then the window.
 */
#include "app/ui/RowRemovalFocus.h"

#include "app/ui/FocusReturn.h"
#include "app/ui/RowItems.h"

#include <QAbstractItemModel>
#include <QQuickWindow>

#include <algorithm>

namespace norvanta::app {

namespace {

// ListView.Contain: scrolled just enough to show the whole row.
constexpr int positionContain = 4;

QString keyOf(const QQuickItem* row) { return row->property("rowKey").toString(); }

}  // namespace

// Until this point `watch` only drops connections, so the rows are first watched here, when both
// `rows` and `keys` are known.
void RowRemovalFocus::componentComplete() {
    complete_ = true;
    watch();
}

void RowRemovalFocus::setRows(QQuickItem* rows) {
    if (rows == rows_) return;
    rows_ = rows;
    watch();
    emit rowsChanged();
}

void RowRemovalFocus::setKeys(const QVariant& keys) {
    const bool wasLazy = lazy();
    keys_ = keys;
    // A new key list of the same kind keeps the same connections; only a switch between a view and
    // a repeater changes what is watched.
    if (lazy() != wasLazy) watch();
    emit keysChanged();
}

void RowRemovalFocus::setAfter(const QJSValue& after) {
    if (after.strictlyEquals(after_)) return;
    after_ = after;
    emit afterChanged();
}

void RowRemovalFocus::setSettled(bool settled) {
    if (settled == settled_) return;
    settled_ = settled;
    emit settledChanged();
    // `settle` returns while `settled_` is false, so a removal that waits runs once this turns
    // true.
    settleLater();
}

bool RowRemovalFocus::lazy() const { return keys_.isValid() && !keys_.isNull(); }

QStringList RowRemovalFocus::keyList() const { return keys_.toStringList(); }

QQuickItem* RowRemovalFocus::rowAt(int index) const {
    if (!rows_) return nullptr;
    if (lazy()) {
        if (QQuickItem* row = rowItemAt(rows_, index)) return row;
        // `rowItemAt` gives nothing for a row the view scrolled out of view, even while it is
        // still the view's current one; `currentItem` is the only way to reach that row.
        return index == rows_->property("currentIndex").toInt() ? rows_->property("currentItem").value<QQuickItem*>()
                                                                 : nullptr;
    }
    if (isRepeater(rows_)) return rowItemAt(rows_, index);
    // A RowsView: the rows of the view inside it.
    return rowItemAt(rows_->property("view").value<QQuickItem*>(), index);
}

QStringList RowRemovalFocus::keysAround(int next, int previous, const QQuickItem* gone) const {
    QStringList found;
    if (lazy()) {
        const QStringList keys = keyList();
        const QString goneKey = keyOf(gone);
        // For example, keys [a, b, c, d] with next 2, previous 0 and gone b give c, d, a. The
        // clamps keep an out-of-range start inside the list.
        for (int i = std::max(next, 0); i < keys.size(); ++i) {
            if (keys.at(i) != goneKey) found.append(keys.at(i));
        }
        for (int i = std::min(previous, int(keys.size()) - 1); i >= 0; --i) {
            if (keys.at(i) != goneKey) found.append(keys.at(i));
        }
        return found;
    }
    // Without keys the walk stops at the first row not made, so a RowsView offers only the rows in
    // view.
    for (int i = next; QQuickItem* row = rowAt(i); ++i) {
        if (row != gone) found.append(keyOf(row));
    }
    for (int i = previous; i >= 0; --i) {
        QQuickItem* const row = rowAt(i);
        if (row == nullptr) break;
        if (row != gone) found.append(keyOf(row));
    }
    return found;
}

QQuickItem* RowRemovalFocus::rowWith(const QString& key) const {
    const int count = rows_ ? rows_->property("count").toInt() : 0;
    for (int i = 0; i < count; ++i) {
        QQuickItem* const row = rowAt(i);
        if (row != nullptr && keyOf(row) == key) return row;
    }
    return nullptr;
}

bool RowRemovalFocus::hasRow(const QString& key) const {
    return lazy() ? keyList().contains(key) : rowWith(key) != nullptr;
}

QList<QQuickItem*> RowRemovalFocus::candidateRows() const {
    QList<QQuickItem*> found;
    if (!lazy()) {
        // This gives one entry per candidate key, in the order they are tried.
        for (const QString& key : candidateKeys_) found.append(rowWith(key));
        return found;
    }
    const QStringList keys = keyList();
    const auto first = std::find_if(candidateKeys_.begin(), candidateKeys_.end(),
                                    [&keys](const QString& key) { return keys.contains(key); });
    // Only the first candidate key still in `keys` is used. Scrolling to it makes its row, so
    // `rowItemAt` can return it.
    if (first == candidateKeys_.end()) return found;
    const int index = int(keys.indexOf(*first));
    QMetaObject::invokeMethod(rows_, "positionViewAtIndex", Q_ARG(int, index), Q_ARG(int, positionContain));
    found.append(rowItemAt(rows_, index));
    return found;
}

QQuickItem* RowRemovalFocus::focusedItem() const {
    return rows_ && rows_->window() != nullptr ? rows_->window()->activeFocusItem() : nullptr;
}

void RowRemovalFocus::removing(int index) {
    QQuickItem* const row = rowAt(index);
    // A removal that does not take the focus with it is ignored.
    if (row == nullptr || !FocusReturn::containsIn(row, focusedItem())) return;
    removedKey_ = keyOf(row);
    // The row is still in the list, so its neighbours are at index ± 1. `announced_` makes
    // `settle` wait until its key has left the list.
    candidateKeys_ = keysAround(index + 1, index - 1, row);
    announced_ = true;
    waiting_ = true;
}

// `row` is on its way out of the list and still stands in the window. The rows after it in a
// repeater have moved up by one (a reset keeps them all in place until the last is out); a view's
// `keys` still stand as before the change (its model changes first).
void RowRemovalFocus::removed(int index, QQuickItem* row) {
    if (!FocusReturn::containsIn(row, focusedItem())) return;
    removedKey_ = keyOf(row);
    // In a repeater, the rows after the removed one have already moved up to `index`. A view's
    // keys still show the list as it was before the change, so the next row there is at at + 1.
    const int at = lazy() ? int(keyList().indexOf(removedKey_)) : index;
    // The removed key leads the candidates, so a reset that brings the key back gives the focus to
    // the new row with that key.
    candidateKeys_ = QStringList{removedKey_} + keysAround(lazy() ? at + 1 : at, at - 1, row);
    announced_ = false;
    waiting_ = true;
}

void RowRemovalFocus::removedFromView(int first, int last) {
    for (int i = first; i <= last; ++i) {
        if (QQuickItem* const row = rowAt(i)) removed(i, row);
    }
}

void RowRemovalFocus::rowRemoved(int index, QQuickItem* row) {
    // Even without a row, a settle is queued: an earlier announced removal may be waiting for this
    // change.
    if (row != nullptr) removed(index, row);
    settleLater();
}

void RowRemovalFocus::rowAdded() { settleLater(); }

void RowRemovalFocus::watch() {
    for (const QMetaObject::Connection& connection : std::as_const(rowsWatch_)) disconnect(connection);
    rowsWatch_.clear();
    if (!complete_) return;
    if (rows_ && lazy()) {
        // A view's rows go with its model's: each, while it still stands, before the model takes it
        // out. Another model set on the view is watched in its place.
        rowsWatch_.append(connect(rows_, SIGNAL(modelChanged()), this, SLOT(watchModel())));
    } else if (rows_) {
        rowsWatch_.append(connect(rows_, SIGNAL(itemRemoved(int, QQuickItem*)), this, SLOT(rowRemoved(int, QQuickItem*))));
        rowsWatch_.append(connect(rows_, SIGNAL(itemAdded(int, QQuickItem*)), this, SLOT(rowAdded())));
    }
    // This also drops the model's connections when `rows` is not a view.
    watchModel();
}

void RowRemovalFocus::watchModel() {
    for (const QMetaObject::Connection& connection : std::as_const(modelWatch_)) disconnect(connection);
    modelWatch_.clear();
    model_ = rows_ && lazy() ? qobject_cast<QAbstractItemModel*>(rows_->property("model").value<QObject*>()) : nullptr;
    if (!model_) return;
    // The about-to signals fire while the rows still stand, so their keys can still be read.
    modelWatch_.append(connect(model_, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                               [this](const QModelIndex&, int first, int last) { removedFromView(first, last); }));
    modelWatch_.append(connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // With a count of 0 the range is 0 to −1, and nothing is recorded.
        removedFromView(0, rows_ ? rows_->property("count").toInt() - 1 : -1);
    }));
    modelWatch_.append(connect(model_, &QAbstractItemModel::rowsRemoved, this, &RowRemovalFocus::settleLater));
    modelWatch_.append(connect(model_, &QAbstractItemModel::rowsInserted, this, &RowRemovalFocus::settleLater));
    modelWatch_.append(connect(model_, &QAbstractItemModel::modelReset, this, &RowRemovalFocus::settleLater));
}

void RowRemovalFocus::settleLater() {
    // Many signals from one change lead to a single settle on the next turn of the event loop.
    if (settlePending_) return;
    settlePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            settlePending_ = false;
            settle();
        },
        Qt::QueuedConnection);
}

void RowRemovalFocus::settle() {
    // An announced row that is still listed, whether still on its way out or kept after a failed
    // removal, keeps `waiting_` set, so a later change tries again.
    if (!rows_ || !waiting_ || !settled_ || (announced_ && hasRow(removedKey_))) return;
    // This is cleared before the focus check, so a focus placed elsewhere cancels the move for
    // good.
    waiting_ = false;
    // The focus fell back to a scope around the list (or to the view of a RowsView, or to the row a
    // ListView made current in the place of the one that went, not a control); anywhere else, the
    // person (or an alert) has put it there.
    QQuickItem* const current = focusedItem();
    const bool fellBack = current == nullptr || FocusReturn::containsIn(current, rows_) ||
                          current == rows_->property("view").value<QQuickItem*>() ||
                          (lazy() && FocusReturn::containsIn(rows_, current) && !current->activeFocusOnTab());
    if (!fellBack) return;
    QList<QQuickItem*> candidates;
    // Candidate rows come first, then the `after` item or items, in order.
    for (QQuickItem* row : candidateRows()) candidates.append(FocusReturn::firstControlIn(row));
    if (after_.isArray()) {
        const int count = after_.property(QStringLiteral("length")).toInt();
        for (int i = 0; i < count; ++i) candidates.append(itemOf(after_.property(quint32(i))));
    } else {
        candidates.append(itemOf(after_));
    }
    // The window's content item is passed for when no candidate takes the focus.
    FocusReturn::moveFocus(candidates, rows_->window() != nullptr ? rows_->window()->contentItem() : nullptr);
}

}  // namespace norvanta::app
