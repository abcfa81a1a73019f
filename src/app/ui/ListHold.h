#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

class KeyboardUse;
class ScenePlacement;
class WindowPointer;

// Says which of a screen's lists that update by themselves must hold still, each on its own, so
// that a row never moves under the person's aim: `held[i]` for `lists[i]`. A list holds
// - while the pointer rests or moves over it, or over what follows it in the same scrolling
//   content (a list that grows or shrinks moves everything below it), as far as the views around
//   it let it show; never for a pointer above it (the header, the tab bar, another list);
// - while a press that went down there is held, wherever it has moved since (a swipe that runs
//   past the edge, a finger on a phone, which has no pointer resting anywhere);
// - while the keyboard's own focus (KeyboardUse.steering) is on one of its controls, other than a
//   field being typed in: a key goes to the focused control wherever it stands, so only a change
//   of the focus's own rows can take its aim away;
// and once held it keeps holding while that focus goes on below it in the same content, or while
// the pointer or the focus is on one of `keepers` (the waiting cue's bar), so that Tab and the
// pointer can come to the cue that speaks for it without its changes coming in on the way. Neither
// begins a hold: the cue never shows for a pointer resting on it.
// A hidden or disabled hold (a sheet or an alert over the screen) holds nothing: what lies over it
// takes the pointer, and the lists behind may come up to date meanwhile.
// It draws nothing and takes no event: it reads the window's input before anything in the window
// acts on it, so that the hold begins before the press reaches the row, and it ends only once the
// release has been delivered, so that the row acts on the list it was pressed in.
// A pointer that rests aims as much as one that moves: where it rests is the window's
// (WindowPointer), so that a list holds as soon as it lies under a resting pointer: when its sheet
// opens there, when a tab brings it under it, when the window comes back.
// The answer depends only on the input, the keyboard's focus, this hold's own state and where the
// lists, the keepers and the focused control stand in the scene and whether they show (what covers
// them turns this hold hidden, disabled or paused). So it looks again on input and on a change of
// focus at once, and on a change of that placement (ScenePlacement) once in the frame that follows,
// after the animations and the layout have placed everything and before it is drawn: a screen
// that animates something else costs it nothing.
class ListHold : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The items of the lists, in the order of `held`: each is the list as it stands on screen (its
    // card), in the scrolling content that moves with it. A null entry (a tab not made) holds nothing.
    Q_PROPERTY(QVariantList lists READ lists WRITE setLists NOTIFY listsChanged)
    Q_PROPERTY(QVariantList keepers READ keepers WRITE setKeepers NOTIFY keepersChanged)
    // While paused (a question or sheet of the screen's own over it), every list keeps the hold it
    // had: the person comes back to the row they left for the question, which must not have moved
    // meanwhile. Once the pause ends, the pointer and the focus decide again.
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(QList<bool> held READ held NOTIFY heldChanged)
    // Whether any list holds.
    Q_PROPERTY(bool holding READ holding NOTIFY heldChanged)

public:
    explicit ListHold(QQuickItem* parent = nullptr);
    ~ListHold() override;

    QVariantList lists() const;
    void setLists(const QVariantList& lists);
    QVariantList keepers() const;
    void setKeepers(const QVariantList& keepers);
    bool paused() const { return paused_; }
    void setPaused(bool paused);
    QList<bool> held() const { return held_; }
    bool holding() const { return held_.contains(true); }

signals:
    void listsChanged();
    void keepersChanged();
    void pausedChanged();
    void heldChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    void watch(QQuickWindow* window);
    // An input event of the window, before anything in the window acts on it.
    void input(QEvent* event);
    void pressAt(QPointF scenePoint);
    // Whether a list that no longer holds lets go now, or keeps holding until the next frame's look.
    enum class Release { Now, AtFrame };
    void recheck(Release release = Release::Now);
    // Looks again in the window's next frame; several changes before it make one look.
    void recheckAtFrame();
    void focusMoved();
    // Watches where the lists, the keepers and the focused control stand.
    void watchPlacement();

    QPointer<QQuickWindow> window_;
    QPointer<WindowPointer> pointer_;
    KeyboardUse* keyboard_ = nullptr;
    QList<QMetaObject::Connection> windowWatch_;
    ScenePlacement* placement_ = nullptr;
    // What the placement watches must be found again: an item got another parent, or the focus moved.
    bool regrouped_ = false;
    // While a look in the next frame is due.
    QMetaObject::Connection frame_;
    QList<QPointer<QQuickItem>> lists_;
    QList<QPointer<QQuickItem>> keepers_;
    bool paused_ = false;
    // Per list: a press that went down on it is held.
    QList<bool> pressed_;
    QList<bool> held_;
};

}  // namespace norvanta::app
