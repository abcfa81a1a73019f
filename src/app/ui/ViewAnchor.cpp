/*
 * Notes where items sit in a Flickable before a change. On the window's next afterAnimating, it
 * scrolls by as much as the first surviving item moved. keep fills marks_ in priority order and
 * connects restore once. restore disconnects, takes the marks and adjusts contentY within the
 * content's range.
 */
#include "app/ui/ViewAnchor.h"

#include "platform/PropertyAssign.h"

#include <QQuickWindow>

#include <algorithm>

namespace norvanta::app {

namespace {

// How many items at the top of the view are noted: the first may be the one the change takes away.
constexpr qsizetype itemsNoted = 8;

// Read as a property, so any item exposing contentItem works.
QQuickItem* contentOf(const QQuickItem* view) { return qvariant_cast<QQuickItem*>(view->property("contentItem")); }

// Depth-first; a hidden item's whole subtree is skipped.
void collectShown(QQuickItem* item, QList<QQuickItem*>& into) {
    for (QQuickItem* child : item->childItems()) {
        if (!child->isVisible()) continue;
        into.append(child);
        collectShown(child, into);
    }
}

}  // namespace

void ViewAnchor::setView(QQuickItem* view) { platform::assignProperty(this, view_, view, &ViewAnchor::viewChanged); }

qreal ViewAnchor::placeInView(const QQuickItem* item) const { return item->mapToItem(view_, QPointF(0, 0)).y(); }

void ViewAnchor::keep(QQuickItem* item) {
    marks_.clear();
    QQuickItem* const content = view_ ? contentOf(view_) : nullptr;
    if (!content || !view_->window()) return;
    for (QQuickItem* first : {view_->window()->activeFocusItem(), item}) {
        // Focus item, then item: only inside the content and at least partly in view.
        if (!first || !first->isVisible() || !content->isAncestorOf(first)) continue;
        const qreal y = placeInView(first);
        if (y + first->height() > 0 && y < view_->height()) marks_.append({first, y});
    }
    QList<QQuickItem*> shown;
    collectShown(content, shown);
    QList<Mark> inView;
    for (QQuickItem* item : std::as_const(shown)) {
        const qreal y = placeInView(item);
        // Top items must start inside the view and have height.
        if (item->height() > 0 && y >= 0 && y < view_->height()) inView.append({item, y});
    }
    // Top first.
    std::stable_sort(inView.begin(), inView.end(), [](const Mark& a, const Mark& b) { return a.y < b.y; });
    marks_.append(inView.mid(0, itemsNoted));
    // A second keep before the frame replaces the marks but reuses the one connection.
    if (frame_) return;
    frame_ = connect(view_->window(), &QQuickWindow::afterAnimating, this, &ViewAnchor::restore);
}

void ViewAnchor::restore() {
    disconnect(frame_);
    frame_ = {};
    // Emptying marks_ lets the next keep start afresh.
    const auto marks = std::exchange(marks_, {});
    QQuickItem* const content = view_ ? contentOf(view_) : nullptr;
    if (!content) return;
    for (const Mark& mark : marks) {
        if (!mark.item || !mark.item->isVisible() || !content->isAncestorOf(mark.item)) continue;
        // Only the first surviving mark counts. Example: a mark at 120 now at 60 gives moved -60,
        // so contentY 300 becomes 240, clamped between originY and originY plus max(0,
        // contentHeight minus height).
        const qreal moved = placeInView(mark.item) - mark.y;
        const qreal contentY = view_->property("contentY").toReal();
        const qreal lowest = view_->property("originY").toReal();
        const qreal highest =
            lowest + std::max(0.0, view_->property("contentHeight").toReal() - view_->height());
        view_->setProperty("contentY", std::clamp(contentY + moved, lowest, std::max(lowest, highest)));
        return;
    }
}

}  // namespace norvanta::app
