#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Whether `window` has drawn a frame since it was given: for a screen that makes what its first
// frame does not show (transparent, closed, off screen) only once that frame is up. The window
// announces each frame on this thread as it starts it; a call queued then runs once that frame is
// drawn (or, where a thread of its own draws it, while it is drawn). Stays true from then on;
// without a window it stays false.
class FrameLatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool framed READ framed NOTIFY framedChanged)

public:
    using QObject::QObject;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool framed() const { return framed_; }

signals:
    void windowChanged();
    void framedChanged();

private:
    void markFramed();

    QPointer<QQuickWindow> window_;
    bool framed_ = false;
};

}  // namespace norvanta::app
