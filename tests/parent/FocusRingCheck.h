#pragma once

// Whether a person sees where the keyboard focus is: the focus ring of the control that holds the
// focus is shown, no clipping item around it (a scroll view, a rounded list, a swipe row) cuts any
// of it off, and what the control draws keeps clear of the ring.

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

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

// Whether the control with the focus draws nothing into the two pixels just inside its ring: its
// text and symbols stand clear of the ring instead of touching it. Looks at the drawn window, along
// the ring's straight sides (its rounded corners left out).
inline ::testing::AssertionResult focusRingClearOfContent(QQuickWindow& window) {
    QQuickItem* focused = window.activeFocusItem();
    QQuickItem* ring = focused ? shownFocusRing(focused) : nullptr;
    if (!ring) return ::testing::AssertionFailure() << "no focus ring shows";
    const QImage image = window.grabWindow().convertToFormat(QImage::Format_RGB32);
    const qreal scale = image.width() / qreal(window.width());
    const qreal border = ring->property("border").value<QObject*>()->property("width").toReal();
    const QRectF inner =
        ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height())).adjusted(border, border, -border, -border);
    const int left = int(std::ceil(inner.left() * scale));
    const int top = int(std::ceil(inner.top() * scale));
    const int right = int(std::floor(inner.right() * scale)) - 1;
    const int bottom = int(std::floor(inner.bottom() * scale)) - 1;
    const int corner = int(std::ceil(ring->property("radius").toReal() * scale));
    std::vector<QPoint> band;
    for (int depth = 0; depth < 2; ++depth) {
        for (int x = left + corner; x <= right - corner; ++x) {
            band.emplace_back(x, top + depth);
            band.emplace_back(x, bottom - depth);
        }
        for (int y = top + corner; y <= bottom - corner; ++y) {
            band.emplace_back(left + depth, y);
            band.emplace_back(right - depth, y);
        }
    }
    // What lies behind the control: the colour most of the band has.
    std::map<QRgb, int> counts;
    for (const QPoint& at : band) ++counts[image.pixel(at)];
    QRgb background = 0;
    int most = 0;
    for (const auto& [colour, count] : counts) {
        if (count > most) std::tie(background, most) = std::tie(colour, count);
    }
    for (const QPoint& at : band) {
        const QRgb pixel = image.pixel(at);
        const int difference = std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background)) +
                               std::abs(qBlue(pixel) - qBlue(background));
        if (difference > 48) {
            return ::testing::AssertionFailure()
                   << "what " << qPrintable(focused->objectName()) << " draws touches its ring at " << at.x() / scale
                   << "," << at.y() / scale;
        }
    }
    return ::testing::AssertionSuccess();
}

// Whether the outline of a box with corners `radius` at `box` stays inside the rounded rectangle
// `outer` with corners `outerRadius`: the box's corner arcs are walked point by point.
inline ::testing::AssertionResult outlineInside(const QRectF& box, qreal radius, const QRectF& outer, qreal outerRadius) {
    const auto inside = [&](const QPointF& p) {
        if (!outer.adjusted(-0.5, -0.5, 0.5, 0.5).contains(p)) return false;
        const qreal cx = std::clamp(p.x(), outer.left() + outerRadius, outer.right() - outerRadius);
        const qreal cy = std::clamp(p.y(), outer.top() + outerRadius, outer.bottom() - outerRadius);
        return std::hypot(p.x() - cx, p.y() - cy) <= outerRadius + 0.5;
    };
    const QPointF centres[] = {box.topLeft() + QPointF(radius, radius), box.topRight() + QPointF(-radius, radius),
                               box.bottomLeft() + QPointF(radius, -radius), box.bottomRight() + QPointF(-radius, -radius)};
    const QPointF outward[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= 8; ++step) {
            const qreal angle = step * M_PI / 16;
            const QPointF p = centres[corner] + QPointF(outward[corner].x() * radius * std::cos(angle),
                                                        outward[corner].y() * radius * std::sin(angle));
            if (!inside(p)) {
                return ::testing::AssertionFailure() << "the outline runs out of the card at " << p.x() << "," << p.y()
                                                     << " (corner radius " << radius << " inside " << outerRadius << ")";
            }
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace norvanta::parent::test
