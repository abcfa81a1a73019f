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

// Where `view` should be scrolled to show `item` with `margin` around it, within its content.
qreal scrollFor(const QQuickItem* view, const QQuickItem* item, qreal margin) {
    const qreal top = item->mapToItem(contentOf(view), QPointF(0, 0)).y() - margin;
    const qreal bottom = top + item->height() + 2 * margin;
    const qreal contentY = view->property("contentY").toReal();
    // A list view's content may begin above 0 (its header).
    const qreal lowest = view->property("originY").toReal();
    const qreal highest = lowest + std::max(0.0, view->property("contentHeight").toReal() - view->height());
    if (top < contentY) return std::max(lowest, top);
    if (bottom > contentY + view->height()) return std::min(highest, bottom - view->height());
    return contentY;
}

// Where `item` lies out of view in the list `view`, the list scrolls to show its part that holds
// it: the row (just enough to show it whole), the header (the list's beginning) or the footer (its
// end). A list places the rows it has not made, and so its header and footer, by a guess at the
// rows' height, and lays them out with their true heights once it makes them: only the list knows
// where its part will stand once scrolled to.
void showPart(QQuickItem* view, const QQuickItem* item, qreal margin) {
    if (scrollFor(view, item, margin) == view->property("contentY").toReal()) return;
    const QQuickItem* const content = contentOf(view);
    const QQuickItem* part = item;
    while (part != nullptr && part->parentItem() != content) part = part->parentItem();
    if (part == nullptr) return;
    const QVariant place = rowPlace(part);
    if (place.isValid() && place.toInt() >= 0) {
        QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, place.toInt()), Q_ARG(int, positionContain));
    } else if (part == view->property("headerItem").value<QQuickItem*>()) {
        QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    } else if (part == view->property("footerItem").value<QQuickItem*>()) {
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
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
        if (view->inherits("QQuickListView")) showPart(view, item, margin);
        // Then the margin, measured where the list put the control: the rows it makes near there
        // are made next to the ones it placed, which stay where they are.
        const qreal wanted = scrollFor(view, item, margin);
        if (wanted != view->property("contentY").toReal()) view->setProperty("contentY", wanted);
    }
}

}  // namespace norvanta::app
