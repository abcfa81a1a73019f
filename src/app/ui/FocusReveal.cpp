#include "app/ui/FocusReveal.h"

#include "app/ui/Theme.h"

#include <algorithm>

namespace norvanta::app {

void FocusReveal::show(QQuickItem* item) const {
    if (item == nullptr) return;
    const qreal margin = Theme().standardPadding;
    // Any flickable (a scroll view, a list): known by its content item and scroll direction.
    for (QQuickItem* view = item->parentItem(); view != nullptr; view = view->parentItem()) {
        auto* const content = qvariant_cast<QQuickItem*>(view->property("contentItem"));
        if (!view->property("flickableDirection").isValid() || content == nullptr) continue;
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y() - margin;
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
}

}  // namespace norvanta::app
