#include "app/ui/FrameLatch.h"

namespace norvanta::app {

void FrameLatch::setWindow(QQuickWindow* window) {
    if (window_ == window) return;
    if (window_ != nullptr) disconnect(window_, nullptr, this, nullptr);
    window_ = window;
    if (window_ != nullptr && !framed_) {
        connect(window_, &QQuickWindow::afterAnimating, this,
                [this] { QMetaObject::invokeMethod(this, &FrameLatch::markFramed, Qt::QueuedConnection); });
    }
    emit windowChanged();
}

void FrameLatch::setWaits(bool waits) {
    if (waits_ == waits) return;
    waits_ = waits;
    emit readyChanged();
}

void FrameLatch::markFramed() {
    if (framed_) return;
    framed_ = true;
    if (window_ != nullptr) disconnect(window_, nullptr, this, nullptr);
    emit readyChanged();
}

}  // namespace norvanta::app
