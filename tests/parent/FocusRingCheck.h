#pragma once

// Whether a person sees where the keyboard focus is: the focus ring of the control that holds the
// focus is shown, and no clipping item around it (a scroll view, a rounded list, a swipe row)
// cuts any of it off.

#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <gtest/gtest.h>

namespace norvanta::parent::test {

inline QQuickItem* shownFocusRing(QQuickItem* item) {
    if (!item->isVisible()) return nullptr;
    if (item->objectName() == QLatin1String("focusRing")) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* ring = shownFocusRing(child)) return ring;
    }
    return nullptr;
}

inline ::testing::AssertionResult focusRingShowsWhole(const QQuickWindow& window) {
    QQuickItem* focused = window.activeFocusItem();
    if (!focused) return ::testing::AssertionFailure() << "nothing has the keyboard focus";
    QQuickItem* ring = shownFocusRing(focused);
    if (!ring) return ::testing::AssertionFailure() << "no focus ring shows on " << qPrintable(focused->objectName());
    const QRectF drawn = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));
    for (QQuickItem* item = ring->parentItem(); item; item = item->parentItem()) {
        if (!item->clip()) continue;
        const QRectF kept = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        if (!kept.adjusted(-0.5, -0.5, 0.5, 0.5).contains(drawn)) {
            return ::testing::AssertionFailure()
                   << "the ring of " << qPrintable(focused->objectName()) << " is cut off by "
                   << item->metaObject()->className() << " " << qPrintable(item->objectName()) << " (" << drawn.x()
                   << "," << drawn.y() << " " << drawn.width() << "x" << drawn.height() << " outside " << kept.x()
                   << "," << kept.y() << " " << kept.width() << "x" << kept.height() << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace norvanta::parent::test
