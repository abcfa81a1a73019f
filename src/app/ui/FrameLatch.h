#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// For a screen that makes what its first frame does not show (transparent, closed, off screen) only
// once that frame is up: `ready` turns true once `window` has drawn a frame since it was given, and
// stays true; it is true at once while `waits` is false (a still screen, which nothing animates).
// The window announces each frame on this thread as it starts it; a call queued then runs once that
// frame is drawn (or, where a thread of its own draws it, while it is drawn). Without a window a
// waiting latch stays closed.
class FrameLatch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickWindow* window READ window WRITE setWindow NOTIFY windowChanged)
    Q_PROPERTY(bool waits READ waits WRITE setWaits NOTIFY readyChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    using QObject::QObject;

    QQuickWindow* window() const { return window_; }
    void setWindow(QQuickWindow* window);
    bool waits() const { return waits_; }
    void setWaits(bool waits);
    bool ready() const { return framed_ || !waits_; }

signals:
    void windowChanged();
    void readyChanged();

private:
    void markFramed();

    QPointer<QQuickWindow> window_;
    bool waits_ = true;
    bool framed_ = false;
};

}  // namespace norvanta::app
