#pragma once

#include "platform/qt/CameraQRScanner.h"

#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace norvanta::platform {

// The camera's picture in a screen, filling the item (cropped, never stretched). Each time the
// item becomes active it builds a new scanner on a new frame source and starts it; when it stops
// being active, or goes away, the scanner stops, so a screen that leaves its camera state always
// stops the camera. Where there is nothing to show, the item stays empty and nothing fails.
class CameraPreview : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // Whether a frame source exists on this machine (for the scanner's session).
    Q_PROPERTY(bool hasSource READ hasSource NOTIFY scannerChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY scanningChanged)

public:
    explicit CameraPreview(QQuickItem* parent = nullptr);
    ~CameraPreview() override;

    bool active() const { return active_; }
    void setActive(bool value);
    bool hasSource() const { return scanner_ && scanner_->hasSource(); }
    bool isScanning() const { return scanner_ && scanner_->isScanning(); }
    CameraQRScanner* scanner() const { return scanner_.get(); }

    void paint(QPainter* painter) override;

signals:
    void activeChanged();
    void scannerChanged();
    void scanningChanged();

protected:
    void componentComplete() override;

private:
    void rebuild();

    bool active_ = true;
    bool complete_ = false;
    std::unique_ptr<CameraQRScanner> scanner_;
};

}  // namespace norvanta::platform
