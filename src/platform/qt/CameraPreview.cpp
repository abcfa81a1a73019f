/*
 * Implements the QML camera preview. rebuild() drops any scanner and, while the item is active,
 * makes a new one over makeCameraFrameSource() and starts it. It runs once at componentComplete()
 * and again on each later change of active. Every new frame repaints the item.
 */
#include "platform/qt/CameraPreview.h"

#include "platform/PropertyAssign.h"

#include <QPainter>

namespace norvanta::platform {

CameraPreview::CameraPreview(QQuickItem* parent) : QQuickPaintedItem(parent) {}

CameraPreview::~CameraPreview() {
    if (scanner_) {
        scanner_->stopScanning();
    }
}

void CameraPreview::setActive(bool value) {
    if (!assignProperty(this, active_, value, &CameraPreview::activeChanged)) {
        return;
    }
    // Before completion only the value is recorded, so the initial QML assignment of active builds
    // no scanner ahead of componentComplete().
    if (complete_) {
        rebuild();
    }
}

void CameraPreview::componentComplete() {
    QQuickPaintedItem::componentComplete();
    complete_ = true;
    rebuild();
}

void CameraPreview::rebuild() {
    if (scanner_) {
        scanner_->stopScanning();
        scanner_.reset();
    }
    if (active_) {
        // The source may be null; the scanner then has no source, hasSource is false and paint()
        // draws nothing.
        scanner_ = std::make_unique<CameraQRScanner>(makeCameraFrameSource());
        connect(scanner_.get(), &CameraQRScanner::latestFrameChanged, this, [this] {
            update();
            emit scanningChanged();
        });
        scanner_->startScanning();
    }
    emit scannerChanged();
    emit scanningChanged();
    update();
}

void CameraPreview::paint(QPainter* painter) {
    if (!scanner_ || scanner_->latestFrame().isNull()) {
        return;
    }
    const QImage& frame = scanner_->latestFrame();
    // Fill the item, cropping the picture's overflow evenly on both sides.
    const QSizeF target = size();
    // For example, a 640×480 frame in a 400×400 item scales to about 533×400, and x starts near
    // −67, cropping about 67 pixels from each side.
    const QSizeF scaled = QSizeF(frame.size()).scaled(target, Qt::KeepAspectRatioByExpanding);
    const QRectF area((target.width() - scaled.width()) / 2, (target.height() - scaled.height()) / 2, scaled.width(),
                      scaled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(area, frame);
}

}  // namespace norvanta::platform
