/*
 * Paints every spoke of a spinner in one QPainter pass. Each setter stores its value through
 * assignProperty and calls update() only when that call returns true, so paint() reads fields
 * already in place. The five shape setters share one template, so all of them report through
 * shapeChanged.
 */
#include "app/ui/SpinnerSpokes.h"

#include "platform/PropertyAssign.h"

#include <QPainter>

#include <algorithm>

namespace norvanta::app {

SpinnerSpokes::SpinnerSpokes(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SpinnerSpokes::setStep(int step) {
    if (platform::assignProperty(this, step_, step, &SpinnerSpokes::stepChanged)) update();
}

void SpinnerSpokes::setColor(const QColor& color) {
    if (platform::assignProperty(this, color_, color, &SpinnerSpokes::colorChanged)) update();
}

template <typename T>
void SpinnerSpokes::setShape(T& field, T value) {
    if (platform::assignProperty(this, field, value, &SpinnerSpokes::shapeChanged)) update();
}

void SpinnerSpokes::setCount(int count) { setShape(count_, count); }
void SpinnerSpokes::setDiameter(qreal diameter) { setShape(diameter_, diameter); }
void SpinnerSpokes::setSpokeWidth(qreal width) { setShape(spokeWidth_, width); }
void SpinnerSpokes::setSpokeLength(qreal length) { setShape(spokeLength_, length); }
void SpinnerSpokes::setFade(qreal fade) { setShape(fade_, fade); }

// C++ % keeps the sign of the left operand, so the second modulo lifts a negative difference. For
// example, count 8, step 2, index 5 gives (-3 + 8) % 8 = 5 spokes behind, and with fade 0.1 that
// is 0.5. Large fades go below zero here and are clamped in paint().
qreal SpinnerSpokes::spokeOpacity(int index, int step, int count, qreal fade) {
    if (count <= 0) return 0;
    // How many spokes behind the leading one this one is.
    const int behind = ((step - index) % count + count) % count;
    return 1 - behind * fade;
}

void SpinnerSpokes::paint(QPainter* painter) {
    // Returning on a zero count also keeps the 360 / count below from dividing by zero.
    if (count_ <= 0 || !color_.isValid()) return;
    const qreal width = diameter_ * spokeWidth_;
    const qreal length = diameter_ * spokeLength_;
    // The spoke runs from the top of the circle toward its centre, with x centred on the rotation
    // point.
    const QRectF spoke(-width / 2, -diameter_ / 2, width, length);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    // Puts the circle's centre at the item's horizontal middle and one radius down from its top.
    painter->translate(this->width() / 2, diameter_ / 2);
    for (int index = 0; index < count_; ++index) {
        QColor fill = color_;
        fill.setAlphaF(color_.alphaF() * std::clamp(spokeOpacity(index, step_, count_, fade_), 0.0, 1.0));
        // save and restore make each rotation start from the translated origin instead of adding
        // onto the previous spoke's.
        painter->save();
        painter->rotate(index * 360.0 / count_);
        painter->setBrush(fill);
        // A corner radius of half the width rounds both ends fully.
        painter->drawRoundedRect(spoke, width / 2, width / 2);
        painter->restore();
    }
}

}  // namespace norvanta::app
