#pragma once

#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Keeps what the person sees in a scroll view where it stands while the content above it changes
// (waiting changes brought in: a device gone above the view would move every row in view up):
// `keep(item)` notes the control with the keyboard focus in the view, else `item` (the control the
// focus will go back to) while in view, else the items at the top of the view, and once the window
// has laid the change out, before it draws it, scrolls the view by as much as the first of them
// still there has moved.
//     ViewAnchor { id: anchor; view: scroller }
//     onClicked: { anchor.keep(cue.focusReturnsTo); model.showWaitingChanges() }
class ViewAnchor : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // A Flickable.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    using QObject::QObject;

    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);

    Q_INVOKABLE void keep(QQuickItem* item = nullptr);

signals:
    void viewChanged();

private:
    struct Mark {
        QPointer<QQuickItem> item;
        qreal y;
    };
    qreal placeInView(const QQuickItem* item) const;
    void restore();

    QPointer<QQuickItem> view_;
    QList<Mark> marks_;
    QMetaObject::Connection frame_;
};

}  // namespace norvanta::app
