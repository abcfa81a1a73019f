#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// What stays open on a screen until a person closes it (a swipe row's strip, …), so that one
// Escape handler per screen closes the innermost of them, whatever holds the keyboard focus and
// however the thing came open (a key, a swipe). The thing says while it is open, and closes on
// `closeRequested`:
//     SwipeStrip { OpenThing.open: controller.isSwiped; OpenThing.onCloseRequested: controller.tapCard() }
// The screen's handler comes after what the focused control does with Escape (a field keeps its
// typed text) and after the questions and sheets over the screen, which take the key where the
// focus is; what it does not close goes on to what holds the screen:
//     Keys.onEscapePressed: (event) => event.accepted = OpenThing.closeInnermostInside()
class OpenThingAttached : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    // Where the keyboard focus counts as on the thing (the row of a strip); the item itself unless
    // set.
    Q_PROPERTY(QQuickItem* focusArea READ focusArea WRITE setFocusArea NOTIFY focusAreaChanged)

public:
    explicit OpenThingAttached(QObject* parent);
    ~OpenThingAttached() override;

    bool isOpen() const { return open_; }
    void setOpen(bool open);
    QQuickItem* focusArea() const { return focusArea_; }
    void setFocusArea(QQuickItem* area);

    // Asks the innermost open thing inside this item to close (the one that holds the keyboard
    // focus, else the one opened last; hidden ones wait); whether there was one.
    Q_INVOKABLE bool closeInnermostInside();

signals:
    void openChanged();
    void focusAreaChanged();
    void closeRequested();

private:
    QQuickItem* item() const;

    bool open_ = false;
    QPointer<QQuickItem> focusArea_;
};

class OpenThing : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("OpenThing is an attached property")
    QML_ATTACHED(OpenThingAttached)

public:
    static OpenThingAttached* qmlAttachedProperties(QObject* object) { return new OpenThingAttached(object); }
};

}  // namespace norvanta::app
