/*
 * Paints one corner cut-out: a square with a quarter disc removed, filled in the mask colour.
 * Setting the corner or colour repaints only when assignProperty reports a change.
 */
#include "app/ui/CornerMask.h"

#include "platform/PropertyAssign.h"

#include <QPainter>
#include <QPainterPath>

namespace norvanta::app {

CornerMask::CornerMask(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void CornerMask::setCorner(Qt::Corner corner) {
    if (platform::assignProperty(this, corner_, corner, &CornerMask::changed)) update();
}

void CornerMask::setColor(const QColor& color) {
    if (platform::assignProperty(this, color_, color, &CornerMask::changed)) update();
}

void CornerMask::paint(QPainter* painter) {
    // Only width is read; the height plays no part in the shape.
    const qreal side = width();
    // The box's own arc is centred on the square's corner that points into the box.
    const bool right = corner_ == Qt::TopRightCorner || corner_ == Qt::BottomRightCorner;
    const bool bottom = corner_ == Qt::BottomLeftCorner || corner_ == Qt::BottomRightCorner;
    // For the top-left corner with side 12, the circle is centred at (12, 12) with radius 12, so
    // only the sliver outside the arc near (0, 0) is filled.
    const QPointF centre(right ? 0 : side, bottom ? 0 : side);
    QPainterPath square;
    square.addRect(QRectF(0, 0, side, side));
    QPainterPath arc;
    arc.addEllipse(centre, side, side);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(square.subtracted(arc), color_);
}

}  // namespace norvanta::app
