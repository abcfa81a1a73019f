#include "app/ui/ListHold.h"

#include "platform/PropertyAssign.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QWheelEvent>

namespace norvanta::app {

namespace {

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

}  // namespace

ListHold::ListHold(QQuickItem* parent) : QQuickItem(parent) {}

ListHold::~ListHold() { watch(nullptr); }

void ListHold::itemChange(ItemChange change, const ItemChangeData& value) {
    QQuickItem::itemChange(change, value);
    switch (change) {
    case ItemSceneChange: watch(value.window); break;
    case ItemVisibleHasChanged:
    case ItemEnabledHasChanged: recheck(); break;
    default: break;
    }
}

void ListHold::setFocusArea(QQuickItem* area) {
    platform::assignProperty(this, focusArea_, area, &ListHold::focusAreaChanged, &ListHold::recheck);
}

void ListHold::setWaitingBar(QQuickItem* bar) {
    platform::assignProperty(this, waitingBar_, bar, &ListHold::waitingBarChanged, &ListHold::recheck);
}

void ListHold::watch(QQuickWindow* window) {
    if (window_ == window) return;
    if (window_) window_->removeEventFilter(this);
    disconnect(focusWatch_);
    window_ = window;
    pointer_.reset();
    pressed_ = false;
    pointerPressedLast_ = false;
    if (window_) {
        window_->installEventFilter(this);
        focusWatch_ = connect(window_, &QQuickWindow::activeFocusItemChanged, this, &ListHold::recheck);
    }
    recheck();
}

bool ListHold::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return QQuickItem::eventFilter(watched, event);
    // After the event has been delivered: the row that was pressed acts on the rows as they stood.
    const auto afterDelivery = [this](std::optional<QPointF> pointer) {
        QMetaObject::invokeMethod(
            this,
            [this, pointer] {
                pressed_ = false;
                pointerAt(pointer);
            },
            Qt::QueuedConnection);
    };
    switch (event->type()) {
    case QEvent::Enter: pointerAt(static_cast<QEnterEvent*>(event)->scenePosition()); break;
    case QEvent::Leave: pointerAt(std::nullopt); break;
    case QEvent::MouseMove: pointerAt(static_cast<QMouseEvent*>(event)->scenePosition()); break;
    case QEvent::Wheel: pointerAt(static_cast<QWheelEvent*>(event)->scenePosition()); break;
    // Only a key that moves the focus makes it the keyboard's: one that closes a question the
    // pointer asked (Escape), or acts on the control the pointer focused, leaves it the pointer's.
    case QEvent::KeyPress:
        if (movesFocus(static_cast<QKeyEvent*>(event)->key())) pointerPressedLast_ = false;
        recheck();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        pointerPressedLast_ = true;
        const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
        pressed_ = pressed_ || shows(at);
        pointerAt(at);
        break;
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->buttons() == Qt::NoButton) afterDelivery(mouse->scenePosition());
        break;
    }
    case QEvent::TouchBegin: {
        pointerPressedLast_ = true;
        for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) {
            pressed_ = pressed_ || shows(point.scenePosition());
        }
        recheck();
        break;
    }
    // A finger lifted rests nowhere.
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: afterDelivery(std::nullopt); break;
    default: break;
    }
    return QQuickItem::eventFilter(watched, event);
}

bool ListHold::shows(QPointF scenePoint) const {
    if (!window_ || !isVisible() || !isEnabled()) return false;
    if (!QRectF(QPointF(0, 0), window_->size()).contains(scenePoint)) return false;
    if (!QRectF(0, 0, width(), height()).contains(mapFromScene(scenePoint))) return false;
    for (const QQuickItem* up = parentItem(); up; up = up->parentItem()) {
        if (up->clip() && !QRectF(0, 0, up->width(), up->height()).contains(up->mapFromScene(scenePoint))) return false;
    }
    return true;
}

void ListHold::pointerAt(std::optional<QPointF> scenePoint) {
    pointer_ = scenePoint;
    recheck();
}

void ListHold::recheck() {
    const QQuickItem* area = focusArea_ ? focusArea_.data() : parentItem();
    const QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
    const auto holdsFocus = [focused](const QQuickItem* item) {
        return item && (item == focused || item->isAncestorOf(focused));
    };
    const bool focusHolds = area && focused && isVisible() && isEnabled() && !pointerPressedLast_ &&
                            (area->isAncestorOf(focused) || holdsFocus(waitingBar_)) &&
                            !(focused->flags() & ItemAcceptsInputMethod);
    const bool pointerHolds = pointer_ && shows(*pointer_);
    platform::assignProperty(this, holding_, pointerHolds || pressed_ || focusHolds, &ListHold::holdingChanged);
}

}  // namespace norvanta::app
