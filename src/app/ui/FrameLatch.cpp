/*
 * Opens once, on the first frame the given window draws: setWindow hooks that window's
 * afterAnimating, which queues markFramed, and markFramed sets framed_, drops every connection
 * from the window to the latch and announces readyChanged.
 */
#include "app/ui/FrameLatch.h"

#include "platform/PropertyAssign.h"

namespace norvanta::app {

void FrameLatch::setWindow(QQuickWindow* window) {
    QQuickWindow* const previous = window_;
    // Announced once the new window is followed, below.
    if (!platform::assignProperty(this, window_, window)) return;
    if (previous != nullptr) disconnect(previous, nullptr, this, nullptr);
    // Once framed, a new window is never followed: framed_ is never reset, so the latch stays
    // open.
    if (window_ != nullptr && !framed_) {
        connect(window_, &QQuickWindow::afterAnimating, this,
                [this] { QMetaObject::invokeMethod(this, &FrameLatch::markFramed, Qt::QueuedConnection); });
    }
    emit windowChanged();
}

void FrameLatch::setWaits(bool waits) { platform::assignProperty(this, waits_, waits, &FrameLatch::readyChanged); }

void FrameLatch::markFramed() {
    if (framed_) return;
    framed_ = true;
    if (window_ != nullptr) disconnect(window_, nullptr, this, nullptr);
    emit readyChanged();
}

}  // namespace norvanta::app
