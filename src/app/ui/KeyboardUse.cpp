#include "app/ui/KeyboardUse.h"

#include "platform/PropertyAssign.h"

#include <QCoreApplication>
#include <QEvent>

namespace norvanta::app {

KeyboardUse::KeyboardUse(QObject* parent) : QObject(parent) {
    // Every event of the application passes here first, whichever window or item it is for.
    if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

bool KeyboardUse::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: platform::assignProperty(this, active_, true, &KeyboardUse::activeChanged); break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: platform::assignProperty(this, active_, false, &KeyboardUse::activeChanged); break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace norvanta::app
