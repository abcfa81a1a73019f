#include "app/ui/WindowPointer.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace norvanta::app {

WindowPointer* WindowPointer::of(QQuickWindow* window) {
    if (auto* found = window->findChild<WindowPointer*>(QString(), Qt::FindDirectChildrenOnly)) return found;
    return new WindowPointer(window);
}

WindowPointer::WindowPointer(QQuickWindow* window) : QObject(window) {
    // The pointer may rest in the window since before anything here watched it.
    askPlatform();
    window->installEventFilter(this);
}

bool WindowPointer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent()) return false;
    switch (event->type()) {
    case QEvent::Enter: at_ = static_cast<QEnterEvent*>(event)->scenePosition(); break;
    case QEvent::Leave:
    // A finger lifted rests nowhere.
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: at_.reset(); break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: at_ = static_cast<QMouseEvent*>(event)->scenePosition(); break;
    case QEvent::Wheel: at_ = static_cast<QWheelEvent*>(event)->scenePosition(); break;
    // Back at the front, the window may lie under a pointer that left it meanwhile (another
    // window covered it) and has not moved since: a platform sends no motion then, and not
    // every one says that the pointer entered.
    case QEvent::WindowActivate:
        if (!at_) askPlatform();
        break;
    case QEvent::KeyPress:
    case QEvent::TouchBegin: break;
    default: return false;
    }
    emit input(event);
    return false;
}

void WindowPointer::askPlatform() {
    auto* window = static_cast<QWindow*>(parent());
    const QPoint global = QCursor::pos(window->screen());
    if (QGuiApplication::topLevelAt(global) == window) at_ = window->mapFromGlobal(QPointF(global));
}

}  // namespace norvanta::app
