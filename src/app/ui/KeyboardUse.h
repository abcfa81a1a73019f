#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Whether the person is using the keyboard: true from a key press until the next press of a mouse
// button, a finger or a pen, or until a window opens. Focus rings show only while it holds, so that
// a control that takes the focus as a screen opens, or a button clicked with the mouse, does not
// look selected, while someone who moves with Tab always sees where the focus is (as desktops do).
//
// The events are watched from the application's start, not from the moment a binding first reads
// this object: a ring's binding reads it only once its control has the focus, which for the first
// control of a window is right after the key press that put it there.
class KeyboardUse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit KeyboardUse(QObject* parent = nullptr);

    bool active() const;

signals:
    void activeChanged();
};

}  // namespace norvanta::app
