#include "app/ui/FocusReveal.h"

#include "app/ui/Theme.h"
#include "app/ui/ViewTabOrder.h"

#include <algorithm>

namespace norvanta::app {

namespace {

// ListView.Contain: scrolled just enough to show the whole row.
constexpr int positionContain = 4;

QQuickItem* contentOf(const QQuickItem* view) { return qvariant_cast<QQuickItem*>(view->property("contentItem")); }

// Any flickable (a scroll view, a list): known by its content item and scroll direction.
bool isFlickable(const QQuickItem* item) {
    return item->property("flickableDirection").isValid() && contentOf(item) != nullptr;
}

// Where `item` lies in a row of the list `view`, the list scrolls to show that row. A list places
// the rows it has not made by a guess at their height, and lays them out with their true heights
// once it makes them; it alone knows where a row will stand once scrolled to.
void showRow(QQuickItem* view, const QQuickItem* item) {
    const QQuickItem* const rows = contentOf(view);
    const QQuickItem* row = item;
    while (row != nullptr && row->parentItem() != rows) row = row->parentItem();
    // A header or a footer has no place among the rows: it is measured as any other item.
    const QVariant place = row != nullptr ? rowPlace(row) : QVariant();
    if (!place.isValid() || place.toInt() < 0) return;
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, place.toInt()), Q_ARG(int, positionContain));
}

// Scrolls `view` just enough to show `item` with `margin` around it, within the view's content.
void scrollToShow(QQuickItem* view, const QQuickItem* item, qreal margin) {
    const qreal top = item->mapToItem(contentOf(view), QPointF(0, 0)).y() - margin;
    const qreal bottom = top + item->height() + 2 * margin;
    const qreal contentY = view->property("contentY").toReal();
    // A list view's content may begin above 0 (its header).
    const qreal lowest = view->property("originY").toReal();
    const qreal highest = lowest + std::max(0.0, view->property("contentHeight").toReal() - view->height());
    if (top < contentY) {
        view->setProperty("contentY", std::max(lowest, top));
    } else if (bottom > contentY + view->height()) {
        view->setProperty("contentY", std::min(highest, bottom - view->height()));
    }
}

}  // namespace

void FocusReveal::show(QQuickItem* item) const {
    if (item == nullptr) return;
    const qreal margin = Theme().standardPadding;
    // From the innermost view out: each view is placed once what it holds stands where it will.
    for (QQuickItem* view = item->parentItem(); view != nullptr; view = view->parentItem()) {
        // What lays its children out once a frame (a list, a column) does so now: a change that
        // came with the focus (a row that grows or shrinks as it takes or loses it) moves the
        // control at the next frame, and it is measured where it will stand then.
        view->ensurePolished();
        if (!isFlickable(view)) continue;
        if (view->inherits("QQuickListView")) showRow(view, item);
        scrollToShow(view, item, margin);
    }
}

}  // namespace norvanta::app
