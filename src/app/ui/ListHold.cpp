#include "app/ui/ListHold.h"

#include "platform/PropertyAssign.h"

#include <QCursor>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTouchEvent>
#include <QWheelEvent>

#include <optional>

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

// Where the pointer of one window rests, as far as the window can know: where its pointer last
// was, over whichever item, and nowhere once it is known to have left the window (or once a finger
// lifted). Made with the window's first hold and kept by the window, so that a hold made later (a
// sheet that opens under the pointer) knows at once what the window saw before it. It reads the
// window's input before anything in the window acts on it, and then passes it to the holds.
class WindowPointer : public QObject {
    Q_OBJECT

public:
    static WindowPointer* of(QQuickWindow* window) {
        if (auto* found = window->findChild<WindowPointer*>(QString(), Qt::FindDirectChildrenOnly)) return found;
        return new WindowPointer(window);
    }
    // In the window's scene; none while the pointer is not known to be in the window.
    std::optional<QPointF> at() const { return at_; }

signals:
    // An input event of the window, once `at` has taken it in.
    void input(QEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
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

private:
    explicit WindowPointer(QQuickWindow* window) : QObject(window) {
        // The pointer may rest in the window since before anything here watched it.
        askPlatform();
        window->installEventFilter(this);
    }
    // Where the platform says the pointer is, if over this window and no other one above it.
    void askPlatform() {
        auto* window = static_cast<QWindow*>(parent());
        const QPoint global = QCursor::pos(window->screen());
        if (QGuiApplication::topLevelAt(global) == window) at_ = window->mapFromGlobal(QPointF(global));
    }

    std::optional<QPointF> at_;
};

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
    for (const auto& connection : std::as_const(windowWatch_)) disconnect(connection);
    windowWatch_.clear();
    window_ = window;
    pointer_ = window_ ? WindowPointer::of(window_) : nullptr;
    pressed_ = false;
    pointerPressedLast_ = false;
    if (window_) {
        windowWatch_ = {
            connect(pointer_, &WindowPointer::input, this, &ListHold::input),
            connect(window_, &QQuickWindow::activeFocusItemChanged, this, &ListHold::recheck),
            // Once a frame, after the animations have moved what they move and before it is drawn:
            // whatever brings the area under a pointer that does not move (a sheet that slides in
            // or is laid out, a tab that is chosen, a list that scrolls) has placed it by then.
            connect(window_, &QQuickWindow::afterAnimating, this, &ListHold::recheck),
        };
    }
    recheck();
}

void ListHold::input(QEvent* event) {
    // After the event has been delivered: the row that was pressed acts on the rows as they stood.
    const auto afterDelivery = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                pressed_ = false;
                recheck();
            },
            Qt::QueuedConnection);
    };
    switch (event->type()) {
    // Only a key that moves the focus makes it the keyboard's: one that closes a question the
    // pointer asked (Escape), or acts on the control the pointer focused, leaves it the pointer's.
    case QEvent::KeyPress:
        if (movesFocus(static_cast<QKeyEvent*>(event)->key())) pointerPressedLast_ = false;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pointerPressedLast_ = true;
        pressed_ = pressed_ || shows(static_cast<QMouseEvent*>(event)->scenePosition());
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) afterDelivery();
        break;
    case QEvent::TouchBegin:
        pointerPressedLast_ = true;
        for (const QEventPoint& point : static_cast<QTouchEvent*>(event)->points()) {
            pressed_ = pressed_ || shows(point.scenePosition());
        }
        break;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: afterDelivery(); break;
    default: break;
    }
    recheck();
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

void ListHold::recheck() {
    const QQuickItem* area = focusArea_ ? focusArea_.data() : parentItem();
    const QQuickItem* focused = window_ ? window_->activeFocusItem() : nullptr;
    const auto holdsFocus = [focused](const QQuickItem* item) {
        return item && (item == focused || item->isAncestorOf(focused));
    };
    const bool focusHolds = area && focused && isVisible() && isEnabled() && !pointerPressedLast_ &&
                            (area->isAncestorOf(focused) || holdsFocus(waitingBar_)) &&
                            !(focused->flags() & ItemAcceptsInputMethod);
    const std::optional<QPointF> pointer = pointer_ ? pointer_->at() : std::nullopt;
    const bool pointerHolds = pointer && shows(*pointer);
    platform::assignProperty(this, holding_, pointerHolds || pressed_ || focusHolds, &ListHold::holdingChanged);
}

}  // namespace norvanta::app

#include "ListHold.moc"
