#include "app/ui/FocusReveal.h"

#include "app/ui/Theme.h"

#include <algorithm>
#include <cmath>

namespace norvanta::app {

namespace {

// How many times a view is scrolled and measured again before the control is taken to show: a list
// settles in two (the scroll, then its items' true places), a third is there to spare.
constexpr int revealPasses = 3;

}  // namespace

void FocusReveal::show(QQuickItem* item) const {
    if (item == nullptr) return;
    const qreal margin = Theme().standardPadding;
    // Any flickable (a scroll view, a list): known by its content item and scroll direction.
    for (QQuickItem* view = item->parentItem(); view != nullptr; view = view->parentItem()) {
        auto* const content = qvariant_cast<QQuickItem*>(view->property("contentItem"));
        if (!view->property("flickableDirection").isValid() || content == nullptr) continue;
        // A list makes its items as they scroll into view and places those it had not made by a
        // guess at their height: scrolled a long way, it lays them out again with their true
        // heights, which moves its header and every item with it. So the control's place is
        // measured again after each scroll, until it stands in view.
        for (int pass = 0; pass < revealPasses; ++pass) {
            const qreal top = item->mapToItem(content, QPointF(0, 0)).y() - margin;
            const qreal bottom = top + item->height() + 2 * margin;
            const qreal contentY = view->property("contentY").toReal();
            // A list view's content may begin above 0 (its header).
            const qreal lowest = view->property("originY").toReal();
            const qreal highest = lowest + std::max(0.0, view->property("contentHeight").toReal() - view->height());
            qreal wanted = contentY;
            if (top < contentY) {
                wanted = std::max(lowest, top);
            } else if (bottom > contentY + view->height()) {
                wanted = std::min(highest, bottom - view->height());
            }
            if (std::abs(wanted - contentY) < 0.5) break;
            view->setProperty("contentY", wanted);
        }
    }
}

}  // namespace norvanta::app
