/*
 * Draws an SVG scaled into the item. setSource resolves the URL, reads only the picture's size and
 * keeps the file path. paint asks placement for the target rectangle and renders the picture at
 * that rectangle's device-pixel size. It reuses drawn_ until that size changes. ready follows
 * file_, so it is true only after a size was read.
 */
#include "app/ui/VectorImage.h"

#include "platform/Log.h"
#include "platform/PropertyAssign.h"

#include <QImageReader>
#include <QPainter>
#include <QQmlContext>
#include <QQmlFile>

#include <algorithm>
#include <cmath>

namespace norvanta::app {

namespace {
// The picture drawn at `size` device pixels by the SVG image plugin, which loads the SVG library
// only now, not with the application.
QImage rendered(const QString& file, const QSize& size) {
    // Giving the format outright, and not deciding it from the content, keeps the reader to the
    // svg plugin.
    QImageReader reader(file, "svg");
    reader.setDecideFormatFromContent(false);
    // Rasterises at this size, so the vector is drawn sharp instead of a small bitmap being
    // stretched.
    reader.setScaledSize(size);
    return reader.read();
}
}  // namespace

VectorImage::VectorImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

VectorImage::~VectorImage() = default;

void VectorImage::setSource(const QUrl& source) {
    // Announced once the picture it names has been looked at, below.
    if (!platform::assignProperty(this, source_, source)) return;
    // The old picture is dropped first, so a source that fails to read draws nothing.
    file_.clear();
    pictureSize_ = QSizeF();
    drawn_ = QImage();
    if (!source.isEmpty()) {
        // A name relative to the screen's file, as an Image takes it.
        const QQmlContext* context = qmlContext(this);
        const QUrl resolved = context != nullptr ? context->resolvedUrl(source) : source;
        const QString file = QQmlFile::urlToLocalFileOrQrc(resolved);
        QImageReader reader(file, "svg");
        reader.setDecideFormatFromContent(false);
        const QSize size = reader.size();
        // An empty or invalid size is refused, because placement divides by the picture's width
        // and height.
        if (reader.canRead() && size.isValid() && !size.isEmpty()) {
            file_ = file;
            pictureSize_ = size;
        } else {
            platform::log("VectorImage", "source - cannot read " + source.toString().toStdString());
        }
    }
    emit sourceChanged();
    update();
}

void VectorImage::setCrop(bool crop) {
    if (platform::assignProperty(this, crop_, crop, &VectorImage::cropChanged)) update();
}

bool VectorImage::ready() const { return !file_.isEmpty(); }

QRectF VectorImage::placement(const QSizeF& picture, const QSizeF& size, bool crop) {
    if (picture.isEmpty() || size.isEmpty()) return {};
    const qreal across = size.width() / picture.width();
    const qreal down = size.height() / picture.height();
    // Example: picture 100x50 in item 200x200 gives across 2 and down 4. Fit takes 2: 200x100 at
    // (0,50). Crop takes 4: 400x200 at (-100,0).
    const qreal scale = crop ? std::max(across, down) : std::min(across, down);
    const QSizeF drawn = picture * scale;
    return {QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn};
}

void VectorImage::paint(QPainter* painter) {
    if (file_.isEmpty()) return;
    const QSizeF size(width(), height());
    const QRectF target = placement(pictureSize_, size, crop_);
    if (target.isEmpty()) return;
    // At ratio 2, a 200x100 target needs 400x200 pixels; ceil keeps fractional sizes from coming
    // up short.
    const qreal scale = painter->device()->devicePixelRatioF();
    const QSize pixels(static_cast<int>(std::ceil(target.width() * scale)),
                       static_cast<int>(std::ceil(target.height() * scale)));
    if (drawn_.size() != pixels) drawn_ = rendered(file_, pixels);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Keeps a cropped picture's overflow inside the item.
    painter->setClipRect(QRectF(QPointF(), size));
    painter->drawImage(target, drawn_);
}

}  // namespace norvanta::app
