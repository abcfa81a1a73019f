#include "app/ui/ShadowBox.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace norvanta::app {

namespace {

// One horizontal then one vertical box-blur pass over the alpha channel.
void boxBlurAlpha(std::vector<float>& alpha, int width, int height, int r) {
    if (r <= 0) return;
    std::vector<float> line;
    const float scale = 1.0f / static_cast<float>(2 * r + 1);
    auto blurLine = [&](auto at, int length) {
        line.assign(static_cast<std::size_t>(length), 0.0f);
        float sum = 0;
        for (int i = -r; i <= r; ++i) sum += (i >= 0 && i < length) ? at(i) : 0.0f;
        for (int i = 0; i < length; ++i) {
            line[static_cast<std::size_t>(i)] = sum * scale;
            const int add = i + r + 1;
            const int drop = i - r;
            sum += (add < length ? at(add) : 0.0f) - (drop >= 0 ? at(drop) : 0.0f);
        }
    };
    for (int y = 0; y < height; ++y) {
        float* row = &alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
        blurLine([row](int i) { return row[i]; }, width);
        std::copy(line.begin(), line.end(), row);
    }
    for (int x = 0; x < width; ++x) {
        auto at = [&](int i) {
            return alpha[static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        };
        blurLine(at, height);
        for (int y = 0; y < height; ++y)
            alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
                line[static_cast<std::size_t>(y)];
    }
}

}  // namespace

ShadowBox::ShadowBox(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    // The shadow lies around and below the shape; it must never cover it.
    setZ(-1);
}

qreal ShadowBox::margin() const { return std::ceil(radius_ * 1.5) + std::max(std::abs(offsetX_), std::abs(offsetY_)); }

void ShadowBox::invalidate() {
    cache_ = QImage();
    emit changed();
    update();
}

void ShadowBox::setColor(const QColor& color) {
    if (color_ == color) return;
    color_ = color;
    invalidate();
}

void ShadowBox::setRadius(qreal radius) {
    if (qFuzzyCompare(radius_, radius)) return;
    radius_ = radius;
    invalidate();
}

void ShadowBox::setOffsetX(qreal offset) {
    if (qFuzzyCompare(offsetX_, offset)) return;
    offsetX_ = offset;
    invalidate();
}

void ShadowBox::setOffsetY(qreal offset) {
    if (qFuzzyCompare(offsetY_, offset)) return;
    offsetY_ = offset;
    invalidate();
}

void ShadowBox::setCornerRadius(qreal radius) {
    if (qFuzzyCompare(cornerRadius_, radius)) return;
    cornerRadius_ = radius;
    invalidate();
}

void ShadowBox::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) cache_ = QImage();
}

void ShadowBox::paint(QPainter* painter) {
    if (color_.alpha() == 0 || width() <= 0 || height() <= 0) return;
    // A painted item draws only inside its bounds, so the item is the shape's area grown by the
    // margin on every side (see the layout's anchors) and the shape sits at the margin.
    const qreal m = margin();
    const QRectF shape(m + offsetX_, m + offsetY_, width() - 2 * m, height() - 2 * m);
    if (shape.width() <= 0 || shape.height() <= 0) return;
    if (cache_.isNull()) {
        const int w = static_cast<int>(std::ceil(width()));
        const int h = static_cast<int>(std::ceil(height()));
        QImage silhouette(w, h, QImage::Format_ARGB32_Premultiplied);
        silhouette.fill(Qt::transparent);
        {
            QPainter p(&silhouette);
            p.setRenderHint(QPainter::Antialiasing);
            const qreal corner = std::min(cornerRadius_, std::min(shape.width(), shape.height()) / 2);
            QPainterPath path;
            path.addRoundedRect(shape, corner, corner);
            p.fillPath(path, Qt::white);
        }
        std::vector<float> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int y = 0; y < h; ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(silhouette.constScanLine(y));
            for (int x = 0; x < w; ++x)
                alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
                    static_cast<float>(qAlpha(line[x])) / 255.0f;
        }
        // Three box blurs of this width give a Gaussian of standard deviation radius / 2.
        const double sigma = radius_ / 2.0;
        const int box = static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
        for (int pass = 0; pass < 3; ++pass) boxBlurAlpha(alpha, w, h, box);

        cache_ = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        const float baseAlpha = static_cast<float>(color_.alphaF());
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(cache_.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const float a =
                    alpha[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] *
                    baseAlpha;
                const int ai = std::clamp(static_cast<int>(std::lround(a * 255.0f)), 0, 255);
                line[x] = qPremultiply(qRgba(color_.red(), color_.green(), color_.blue(), ai));
            }
        }
    }
    painter->drawImage(QPointF(0, 0), cache_);
}

}  // namespace norvanta::app
