#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Whether the person is using the keyboard, in the two senses the screens need:
// - `active`: true from a key press until the next press of a mouse button, a finger or a pen, or
//   until a window opens. Focus rings show only while it holds, so that a control that takes the
//   focus as a screen opens, or a button clicked with the mouse, does not look selected, while
//   someone who moves with Tab always sees where the focus is (as desktops do).
// - `steering`: whether the keyboard focus is the keyboard's own aim: false from a pointer's press
//   until a key that moves the focus (Tab, an arrow, Page Up/Down, Home, End), true otherwise and
//   in a window just shown. A focus that a click gave (a row's strip, an alert's button giving the
//   focus back) aims no further than the pointer, and so does the focus that a key gives back to
//   where the pointer left it (Escape in a question a row's strip asked).
//
// The events are watched from the application's start, not from the moment a binding first reads
// this object: a ring's binding reads it only once its control has the focus, which for the first
// control of a window is right after the key press that put it there. They are read before any
// window or item acts on them, so that what the event does already sees them.
class KeyboardUse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool steering READ steering NOTIFY steeringChanged)

public:
    explicit KeyboardUse(QObject* parent = nullptr);

    bool active() const;
    bool steering() const;

signals:
    void activeChanged();
    void steeringChanged();
};

}  // namespace norvanta::app
