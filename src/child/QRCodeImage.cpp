#include "child/QRCodeImage.h"

#include "platform/PropertyAssign.h"
#include "platform/qt/CodesOnDemand.h"

#include <QPainter>

namespace norvanta::child {

namespace {
// One module of quiet zone: the code sits on a white card that adds its own margin.
constexpr int quietZoneModules = 1;
}  // namespace

QRCodeImage::QRCodeImage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Sharp module edges however the bitmap is scaled.
    setAntialiasing(false);
    setMipmap(false);
    setSmooth(false);
    image_ = generateQRCode(text_);
}

std::optional<QImage> QRCodeImage::generateQRCode(const QString& text) {
    // Nothing to draw; an empty view (as each starts) has no need of the codes module.
    if (text.isEmpty()) return std::nullopt;
    const platform::codes::Codes* module = platform::codesModule();
    if (module == nullptr) return std::nullopt;
    const auto matrix = module->encodeQRCode(text.toStdString(), quietZoneModules);
    if (!matrix) return std::nullopt;  // the message does not fit a QR code at level M
    const int modules = matrix->side;
    if (modules <= 0 || matrix->dark.size() != static_cast<std::size_t>(modules) * modules) return std::nullopt;
    QImage image(modules * pixelsPerModule, modules * pixelsPerModule, QImage::Format_Grayscale8);
    if (image.isNull()) return std::nullopt;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        const unsigned char* row = matrix->dark.data() + static_cast<std::size_t>(y / pixelsPerModule) * modules;
        for (int x = 0; x < image.width(); ++x) {
            line[x] = row[x / pixelsPerModule] != 0 ? 0 : 255;
        }
    }
    return image;
}

void QRCodeImage::setText(const QString& text) {
    // Announced once the image shows the new text.
    if (!platform::assignProperty(this, text_, text)) return;
    image_ = generateQRCode(text_);
    emit textChanged();
    emit imageChanged();
    update();
}

void QRCodeImage::paint(QPainter* painter) {
    if (!image_) return;
    const qreal side = std::min(width(), height());
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawImage(target, *image_);
}

}  // namespace norvanta::child
