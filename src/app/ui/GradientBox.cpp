/*
 * Paints a rounded box with a diagonal linear gradient; each setter repaints only when
 * assignProperty reports a change, and paint builds the gradient and a clamped rounded path on
 * each call.
 */
#include "app/ui/GradientBox.h"

#include "platform/PropertyAssign.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace norvanta::app {

GradientBox::GradientBox(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void GradientBox::setColors(const QList<QColor>& colors) {
    if (platform::assignProperty(this, colors_, colors, &GradientBox::colorsChanged)) update();
}

void GradientBox::setCornerRadius(qreal radius) {
    if (platform::assignProperty(this, cornerRadius_, radius, &GradientBox::cornerRadiusChanged)) update();
}

void GradientBox::paint(QPainter* painter) {
    if (colors_.isEmpty()) return;
    const QRectF bounds(0, 0, width(), height());
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    // With one colour, stops at both ends make a plain fill; the loop below would divide by zero
    // there.
    if (colors_.size() == 1) {
        gradient.setColorAt(0, colors_.first());
        gradient.setColorAt(1, colors_.first());
    } else {
        // Stop i stands at i/(n-1): three colours stand at 0, 0.5 and 1.
        for (qsizetype i = 0; i < colors_.size(); ++i)
            gradient.setColorAt(static_cast<qreal>(i) / static_cast<qreal>(colors_.size() - 1), colors_[i]);
    }
    // The radius is capped at half the shorter side: a 40 by 20 box with radius 30 draws with
    // radius 10, a capsule.
    const qreal radius = std::min(cornerRadius_, std::min(width(), height()) / 2);
    QPainterPath path;
    path.addRoundedRect(bounds, radius, radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, gradient);
}

}  // namespace norvanta::app
