#include "app/ui/FocusHandback.h"

#include "app/ui/FocusReturn.h"

#include <QQuickWindow>

namespace norvanta::app {

namespace {

bool within(const QQuickItem* outer, const QQuickItem* item) {
    return outer && item && (outer == item || outer->isAncestorOf(item));
}

}  // namespace

void FocusHandback::setControl(QQuickItem* control) {
    if (control_ == control) return;
    for (const auto& connection : std::as_const(watch_)) disconnect(connection);
    watch_.clear();
    control_ = control;
    if (control_) {
        watch_ = {
            connect(control_, &QQuickItem::windowChanged, this, &FocusHandback::follow),
            connect(control_, &QQuickItem::visibleChanged, this, &FocusHandback::controlShownChanged),
        };
    }
    follow(control_ ? control_->window() : nullptr);
    emit controlChanged();
}

void FocusHandback::follow(QQuickWindow* window) {
    if (window_) disconnect(window_, &QQuickWindow::activeFocusItemChanged, this, &FocusHandback::focusMoved);
    window_ = window;
    if (!window_) return;
    connect(window_, &QQuickWindow::activeFocusItemChanged, this, &FocusHandback::focusMoved);
    // A control made while the focus rests elsewhere (a bar that comes as something waits) gets it
    // from there by the next Tab: that is where it goes back to.
    QQuickItem* const focused = window_->activeFocusItem();
    if (focused && !within(control_, focused)) last_ = focused;
}

void FocusHandback::focusMoved() {
    QQuickItem* const focused = window_->activeFocusItem();
    // No focus item: the person is in another window, and the focus rests where it was.
    if (!focused) return;
    const bool onControl = within(control_, focused);
    if (onControl && !hadFocusLast_ && before_ != last_) {
        before_ = last_;
        emit beforeChanged();
    }
    hadFocusLast_ = onControl;
    if (!onControl) last_ = focused;
}

void FocusHandback::controlShownChanged() {
    if (control_->isVisible() || !hadFocusLast_) return;
    // On the next turn of the event loop: what came in with the control's going (a list's rows, the
    // control of its empty state) is made by then.
    QMetaObject::invokeMethod(this, &FocusHandback::handBack, Qt::QueuedConnection);
}

void FocusHandback::handBack() {
    if (!hadFocusLast_ || (control_ && control_->isVisible())) return;
    hadFocusLast_ = false;
    QList<QQuickItem*> candidates{before_.data()};
    for (const QVariant& item : std::as_const(fallbacks_)) candidates.append(qvariant_cast<QQuickItem*>(item));
    QQuickItem* const screen = screen_ ? screen_.data() : window_ ? window_->contentItem() : nullptr;
    if (screen) FocusReturn::moveFocus(candidates, screen);
}

}  // namespace norvanta::app
