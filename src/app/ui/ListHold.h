#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

class WindowPointer;

// Tells a screen when the lists that update by themselves must hold still, so that a row never
// moves under a pointer that aims at it: `holding` is true
// - while the pointer rests over the hold's area, as far as the views around it let it show (a
//   list that grows or shrinks moves every row below it, so the area is all that such a change
//   moves: a screen's scrolling content);
// - while a press that went down in the area is held, wherever it has moved since (a swipe that
//   runs past the edge, a finger on a phone, which has no pointer resting anywhere);
// - while the keyboard focus is on a control in `focusArea` (the area by default), other than a
//   field being typed in (a field that moves takes the next key all the same), unless the last
//   press was the pointer's: a focus that a click gave (a row's strip, an alert's button giving
//   the focus back) aims no further than the pointer, which holds by itself while it stays;  and
//   so does the focus that a key gives back to where the pointer left it (Escape in a question
//   that a row's strip asked): only a key that moves the focus (Tab, an arrow) makes it the
//   keyboard's;
// - likewise while the keyboard focus is on `waitingBar`, the bar that says what waits behind the
//   hold (the `bar` of a WaitingChangesPlace), when it stands outside the area: the person came to
//   it to bring the changes in with a key, and a hold that let go then would take the bar away
//   from under the focus (and bring the changes in all the same).
// The area is best the whole content the pointer crosses on its way to a row (the header, the tab
// bar), so that the hold begins before the pointer reaches the rows, not once it is on them.
// A hidden or disabled hold (a sheet or an alert over the screen) holds nothing: what lies over it
// takes the pointer, and the lists behind may come up to date meanwhile.
// Put it in the area with `anchors.fill: parent` and bind the screen's hold to `holding`. It draws
// nothing and takes no event: it watches the window's input before anything in the window acts
// on it, so the hold begins before the press reaches the row. It ends only once the release has
// been delivered, so that the row acts on the list it was pressed in.
// A pointer that rests aims as much as one that moves: the hold knows where the pointer is from the
// window it is in (where its pointer last was, whichever item it was over, or where the platform
// says it is when the window comes back to the front after the pointer had left it), not only from
// the next motion. So it holds as soon as its area lies under a resting pointer: when its sheet
// opens there, when a tab brings another list under it, when the window comes back. A pointer
// known to have left the window holds nothing.
class ListHold : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool holding READ holding NOTIFY holdingChanged)
    Q_PROPERTY(QQuickItem* focusArea READ focusArea WRITE setFocusArea NOTIFY focusAreaChanged)
    Q_PROPERTY(QQuickItem* waitingBar READ waitingBar WRITE setWaitingBar NOTIFY waitingBarChanged)

public:
    explicit ListHold(QQuickItem* parent = nullptr);
    ~ListHold() override;

    bool holding() const { return holding_; }
    QQuickItem* focusArea() const { return focusArea_; }
    void setFocusArea(QQuickItem* area);
    QQuickItem* waitingBar() const { return waitingBar_; }
    void setWaitingBar(QQuickItem* bar);

signals:
    void holdingChanged();
    void focusAreaChanged();
    void waitingBarChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch(QQuickWindow* window);
    // An input event of the window, before anything in the window acts on it.
    void input(QEvent* event);
    // Whether `scenePoint` lies in the area where it shows: inside this item and inside every
    // ancestor that clips what it holds.
    bool shows(QPointF scenePoint) const;
    void recheck();

    QPointer<QQuickWindow> window_;
    // Where the window's pointer rests, shared by the holds of the window.
    QPointer<WindowPointer> pointer_;
    QList<QMetaObject::Connection> windowWatch_;
    QPointer<QQuickItem> focusArea_;
    QPointer<QQuickItem> waitingBar_;
    bool pressed_ = false;
    // The last press was the pointer's (a button, a finger), not that of a key that moves the focus.
    bool pointerPressedLast_ = false;
    bool holding_ = false;
};

}  // namespace norvanta::app
