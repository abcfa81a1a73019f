#include "app/ui/KeyboardUse.h"

#include "platform/PropertyAssign.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWindow>

namespace norvanta::app {

namespace {

// The one watcher of the application's input, whichever window, engine or item an event is for.
class InputWatch : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    bool active() const { return active_; }

signals:
    void activeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress: platform::assignProperty(this, active_, true, &InputWatch::activeChanged); break;
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::TabletPress: platform::assignProperty(this, active_, false, &InputWatch::activeChanged); break;
        case QEvent::Show:
            if (watched->isWindowType()) platform::assignProperty(this, active_, false, &InputWatch::activeChanged);
            break;
        default: break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool active_ = false;
};

QPointer<InputWatch>& currentWatch() {
    static QPointer<InputWatch> watch;
    return watch;
}

// Made with the application, which owns it; made late where no application existed yet.
InputWatch* inputWatch() {
    QPointer<InputWatch>& watch = currentWatch();
    if (watch.isNull()) {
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
    if (InputWatch* watch = inputWatch()) connect(watch, &InputWatch::activeChanged, this, &KeyboardUse::activeChanged);
}

bool KeyboardUse::active() const {
    const InputWatch* watch = inputWatch();
    return watch != nullptr && watch->active();
}

}  // namespace norvanta::app

#include "KeyboardUse.moc"
