#include "app/ui/ViewTabOrder.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>
#include <vector>

namespace norvanta::app {

QVariant rowPlace(const QQuickItem* row) {
    const QVariant declared = row->property("index");
    if (declared.isValid()) return declared;
    const QQmlContext* context = qmlContext(row);
    return context != nullptr ? context->contextProperty(QStringLiteral("index")) : QVariant();
}

void ViewTabOrder::setView(QQuickItem* view) {
    if (view == view_) return;
    if (view_) disconnect(view_, nullptr, this, nullptr);
    if (content_) disconnect(content_, nullptr, this, nullptr);
    view_ = view;
    content_ = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    if (content_) connect(content_, &QQuickItem::childrenChanged, this, &ViewTabOrder::order);
    if (view_ && view_->metaObject()->indexOfSignal("modelChanged()") >= 0) {
        connect(view_, SIGNAL(modelChanged()), this, SLOT(watchModel()));
    }
    watchModel();
    emit viewChanged();
    order();
}

void ViewTabOrder::watchModel() {
    if (model_) disconnect(model_, nullptr, this, nullptr);
    model_ = view_ ? qobject_cast<QAbstractItemModel*>(view_->property("model").value<QObject*>()) : nullptr;
    if (!model_) return;
    // The view's model takes the move first (it was connected when the view was given the model),
    // so the rows have their new places by the time the order is put right.
    connect(model_, &QAbstractItemModel::rowsMoved, this, &ViewTabOrder::order);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &ViewTabOrder::order);
}

void ViewTabOrder::order() {
    // Putting an item in its place among its siblings tells of a change of the children again.
    if (ordering_ || !view_ || !content_) return;
    const QScopedValueRollback<bool> ordering(ordering_, true);
    auto* const header = view_->property("headerItem").value<QQuickItem*>();
    auto* const footer = view_->property("footerItem").value<QQuickItem*>();
    std::vector<std::pair<int, QQuickItem*>> rows;
    // Most changes (a row made as the view scrolls, one taken away) leave the order as it was:
    // then nothing is restacked, as each restacking looks for the item among all its siblings.
    bool inOrder = true;
    bool footerSeen = false;
    for (QQuickItem* child : content_->childItems()) {
        if (child == footer) footerSeen = true;
        if (child == header) inOrder = inOrder && rows.empty();
        if (child == header || child == footer) continue;
        const QVariant index = rowPlace(child);
        if (!index.isValid() || index.toInt() < 0) continue;
        inOrder = inOrder && !footerSeen && (rows.empty() || rows.back().first <= index.toInt());
        rows.emplace_back(index.toInt(), child);
    }
    if (inOrder) return;
    // Without a header the first row goes before the row that stands first now, so that a row made
    // out of its place moves alone, not every row after it.
    QQuickItem* const standingFirst = rows.front().second;
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QQuickItem* previous = header && header->parentItem() == content_ ? header : nullptr;
    for (const auto& [index, row] : rows) {
        if (previous) {
            row->stackAfter(previous);
        } else if (row != standingFirst) {
            row->stackBefore(standingFirst);
        }
        previous = row;
    }
    if (footer && footer->parentItem() == content_ && previous) footer->stackAfter(previous);
}

}  // namespace norvanta::app
