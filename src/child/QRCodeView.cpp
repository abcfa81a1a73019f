#define ZX_USE_UTF8 1

#include "child/QRCodeView.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>

#include <exception>

namespace norvanta::child {

namespace {
// The writer's scale of error-correction levels runs 0 to 8; for QR codes 3 and 4 are level M.
constexpr int levelM = 4;
// One module of quiet zone: the code sits on a white card that adds its own margin.
constexpr int quietZoneModules = 1;
}  // namespace

QRCodeView::QRCodeView(QQuickItem* parent) : QQuickPaintedItem(parent) {
    // Sharp module edges however the bitmap is scaled.
    setAntialiasing(false);
    setMipmap(false);
    setSmooth(false);
    image_ = generateQRCode(text_);
}

std::optional<QImage> QRCodeView::generateQRCode(const QString& text) {
    ZXing::BitMatrix matrix;
    try {
        matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                     .setEncoding(ZXing::CharacterSet::UTF8)
                     .setEccLevel(levelM)
                     .setMargin(quietZoneModules)
                     .encode(text.toStdString(), 0, 0);
    } catch (const std::exception&) {
        return std::nullopt;  // the message does not fit a QR code at this level
    }
    const int modules = matrix.width();
    if (modules <= 0 || matrix.height() != modules) return std::nullopt;
    QImage image(modules * pixelsPerModule, modules * pixelsPerModule, QImage::Format_Grayscale8);
    if (image.isNull()) return std::nullopt;
    for (int y = 0; y < image.height(); ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            line[x] = matrix.get(x / pixelsPerModule, y / pixelsPerModule) ? 0 : 255;
        }
    }
    return image;
}

void QRCodeView::setText(const QString& text) {
    if (text_ == text) return;
    text_ = text;
    image_ = generateQRCode(text_);
    emit textChanged();
    emit imageChanged();
    update();
}

void QRCodeView::paint(QPainter* painter) {
    if (!image_) return;
    const qreal side = std::min(width(), height());
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->drawImage(target, *image_);
}

}  // namespace norvanta::child
