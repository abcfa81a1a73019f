/*
 * Tracks, for the whole application, whether input comes from keys or a pointer: one InputWatch,
 * installed as an event filter on the application at start-up, sets its two flags on key presses,
 * pointer presses and window shows, and each KeyboardUse reads those flags and relays their change
 * signals. The watch is shared through a static QPointer, so it is made once, and made again only
 * if it has been destroyed.
 */
#include "app/ui/KeyboardUse.h"

#include "platform/PropertyAssign.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

namespace norvanta::app {

namespace {

// Only these keys turn steering on; any other key press leaves steering as it was.
bool movesFocus(int key) {
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End: return true;
    default: return false;
    }
}

// The one watcher of the application's input, whichever window, engine or item an event is for.
class InputWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    bool active() const { return active_; }
    bool steering() const { return steering_; }

signals:
    void activeChanged();
    void steeringChanged();

protected:
    // Never takes an event: each goes on through the base filter, so every window and item still
    // gets it once the flags are set.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
            platform::assignProperty(this, active_, true, &InputWatch::activeChanged);
            if (movesFocus(static_cast<QKeyEvent*>(event)->key())) {
                platform::assignProperty(this, steering_, true, &InputWatch::steeringChanged);
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            platform::assignProperty(this, active_, false, &InputWatch::activeChanged);
            platform::assignProperty(this, steering_, false, &InputWatch::steeringChanged);
            break;
        // A Show sent to anything but a window leaves both flags alone.
        case QEvent::Show:
            if (watched->isWindowType()) {
                platform::assignProperty(this, active_, false, &InputWatch::activeChanged);
                platform::assignProperty(this, steering_, true, &InputWatch::steeringChanged);
            }
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool active_ = false;
    // Steering starts true, as in a window just shown; active starts false.
    bool steering_ = true;
};

QPointer<InputWatch>& currentWatch() {
    static QPointer<InputWatch> watch;
    return watch;
}

// Made with the application, which owns it; made late where no application existed yet.
InputWatch* inputWatch() {
    QPointer<InputWatch>& watch = currentWatch();
    if (watch.isNull()) {
        // Without an application nothing is made, and callers get null until one exists.
        if (QCoreApplication* application = QCoreApplication::instance()) {
            watch = new InputWatch(application);
            application->installEventFilter(watch);
        }
    }
    return watch.data();
}

void watchFromTheStart() { inputWatch(); }
Q_COREAPP_STARTUP_FUNCTION(watchFromTheStart)

}  // namespace

KeyboardUse::KeyboardUse(QObject* parent) : QObject(parent) {
    if (InputWatch* watch = inputWatch()) {
        connect(watch, &InputWatch::activeChanged, this, &KeyboardUse::activeChanged);
        connect(watch, &InputWatch::steeringChanged, this, &KeyboardUse::steeringChanged);
    }
}

bool KeyboardUse::active() const {
    const InputWatch* watch = inputWatch();
    return watch != nullptr && watch->active();
}

// With no watch, steering reads true and active reads false, their starting values.
bool KeyboardUse::steering() const {
    const InputWatch* watch = inputWatch();
    return watch == nullptr || watch->steering();
}

}  // namespace norvanta::app

#include "KeyboardUse.moc"
