#include "parent/dashboard/ViewTabOrder.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <utility>
#include <vector>

namespace norvanta::parent {

void ViewTabOrder::setView(QQuickItem* view) {
    if (view == view_) return;
    if (view_) disconnect(view_, nullptr, this, nullptr);
    if (content_) disconnect(content_, nullptr, this, nullptr);
    view_ = view;
    content_ = view ? view->property("contentItem").value<QQuickItem*>() : nullptr;
    if (content_) connect(content_, &QQuickItem::childrenChanged, this, &ViewTabOrder::order);
    emit viewChanged();
    order();
}

void ViewTabOrder::order() {
    // Putting an item in its place among its siblings tells of a change of the children again.
    if (ordering_ || !view_ || !content_) return;
    const QScopedValueRollback<bool> ordering(ordering_, true);
    auto* const header = view_->property("headerItem").value<QQuickItem*>();
    auto* const footer = view_->property("footerItem").value<QQuickItem*>();
    std::vector<std::pair<int, QQuickItem*>> rows;
    for (QQuickItem* child : content_->childItems()) {
        if (child == header || child == footer) continue;
        const QVariant index = child->property("index");
        // A row on its way out has no place any more (-1); other children are no rows.
        if (!index.isValid() || index.toInt() < 0) continue;
        rows.emplace_back(index.toInt(), child);
    }
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QQuickItem* previous = header && header->parentItem() == content_ ? header : nullptr;
    for (const auto& [index, row] : rows) {
        if (previous) row->stackAfter(previous);
        previous = row;
    }
    if (footer && footer->parentItem() == content_ && previous) footer->stackAfter(previous);
}

}  // namespace norvanta::parent
