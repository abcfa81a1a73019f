#pragma once

#include <QObject>
#include <QPointF>
#include <QQuickWindow>

#include <optional>

namespace norvanta::app {

// Where the pointer of one window rests, as far as the window can know: where its pointer last
// was, over whichever item, and nowhere once it is known to have left the window (or once a finger
// lifted). Made with the first reader of the window and kept by the window, so that a reader made
// later (a sheet that opens under the pointer) knows at once what the window saw before it. It
// reads the window's input before anything in the window acts on it, and passes it on.
class WindowPointer : public QObject {
    Q_OBJECT

public:
    static WindowPointer* of(QQuickWindow* window);
    // In the window's scene; none while the pointer is not known to be in the window.
    std::optional<QPointF> at() const { return at_; }

signals:
    // An input event of the window (pointer, wheel, key, touch), once `at` has taken it in.
    void input(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowPointer(QQuickWindow* window);
    // Where the platform says the pointer is, if over this window and no other one above it.
    void askPlatform();

    std::optional<QPointF> at_;
};

}  // namespace norvanta::app
