#include "app/ui/VectorImage.h"

#include "platform/Log.h"

#include <QPainter>
#include <QQmlContext>
#include <QQmlFile>
#include <QSvgRenderer>

#include <algorithm>

namespace norvanta::app {

VectorImage::VectorImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

VectorImage::~VectorImage() = default;

void VectorImage::setSource(const QUrl& source) {
    if (source_ == source) return;
    source_ = source;
    renderer_.reset();
    if (!source.isEmpty()) {
        // A name relative to the screen's file, as an Image takes it.
        const QQmlContext* context = qmlContext(this);
        const QUrl resolved = context != nullptr ? context->resolvedUrl(source) : source;
        auto renderer = std::make_unique<QSvgRenderer>(QQmlFile::urlToLocalFileOrQrc(resolved));
        if (renderer->isValid()) {
            renderer_ = std::move(renderer);
        } else {
            platform::log("VectorImage", "source - cannot read " + source.toString().toStdString());
        }
    }
    emit sourceChanged();
    update();
}

void VectorImage::setCrop(bool crop) {
    if (crop_ == crop) return;
    crop_ = crop;
    emit cropChanged();
    update();
}

bool VectorImage::ready() const { return renderer_ != nullptr; }

QRectF VectorImage::placement(const QSizeF& picture, const QSizeF& size, bool crop) {
    if (picture.isEmpty() || size.isEmpty()) return {};
    const qreal across = size.width() / picture.width();
    const qreal down = size.height() / picture.height();
    const qreal scale = crop ? std::max(across, down) : std::min(across, down);
    const QSizeF drawn = picture * scale;
    return {QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn};
}

void VectorImage::paint(QPainter* painter) {
    if (!renderer_) return;
    const QSizeF size(width(), height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipRect(QRectF(QPointF(), size));
    renderer_->render(painter, placement(renderer_->viewBoxF().size(), size, crop_));
}

}  // namespace norvanta::app
