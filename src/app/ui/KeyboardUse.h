#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Whether the person is using the keyboard: true from a key press until the next press of a mouse
// button, a finger or a pen. Focus rings show only while it holds, so that a control that takes
// the focus as a screen opens, or a button clicked with the mouse, does not look selected, while
// someone who moves with Tab always sees where the focus is (as desktops do).
class KeyboardUse : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit KeyboardUse(QObject* parent = nullptr);

    bool active() const { return active_; }

signals:
    void activeChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool active_ = false;
};

}  // namespace norvanta::app
