#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Gives the keyboard focus back when `control`, which has it, goes (a waiting cue's bar that goes
// once what waited has come in, by its own key or by itself): to the control that had the focus
// before it, if that still shows, else to the first of `fallbacks` that shows, else to the first
// control of `screen`; so that the next Tab goes on from where the person was, never from the
// window's start. A window the person has left has no focus item: the control that had it last
// counts as having it. The focus moves on the next turn of the event loop, once what came in with
// the control's going is made. A control made only while it shows may turn null once it has gone;
// one made anew takes the control that has the focus as it comes for the one before it.
class FocusHandback : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* control READ control WRITE setControl NOTIFY controlChanged)
    Q_PROPERTY(QVariantList fallbacks MEMBER fallbacks_ NOTIFY fallbacksChanged)
    Q_PROPERTY(QQuickItem* screen MEMBER screen_ NOTIFY screenChanged)
    // Where the focus goes back to: the control that had it before `control`.
    Q_PROPERTY(QQuickItem* before READ before NOTIFY beforeChanged)

public:
    using QObject::QObject;

    QQuickItem* control() const { return control_; }
    void setControl(QQuickItem* control);
    QQuickItem* before() const { return before_; }

signals:
    void beforeChanged();
    void controlChanged();
    void fallbacksChanged();
    void screenChanged();

private:
    void follow(QQuickWindow* window);
    void focusMoved();
    void controlShownChanged();
    void handBack();

    QPointer<QQuickItem> control_;
    QVariantList fallbacks_;
    QPointer<QQuickItem> screen_;
    QPointer<QQuickWindow> window_;
    QList<QMetaObject::Connection> watch_;
    // The control that had the focus before `control`; whether `control` had it last.
    QPointer<QQuickItem> before_;
    QPointer<QQuickItem> last_;
    bool hadFocusLast_ = false;
};

}  // namespace norvanta::app
