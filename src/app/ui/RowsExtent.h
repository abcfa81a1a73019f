#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The height of a row list laid out at its full height in a screen's scroll view (RowsView), taken
// between the list's layouts, never within one. The list view guesses the height of the rows it has
// not made from those it has, and each layout makes and lets go of rows: followed at once, the guess
// would resize the list inside its own layout, which moves what it shows and lays it out again inside
// itself, without end where the rows differ in height. `extent` changes instead once a layout is
// over: in the window's polish, still before the frame is drawn, or at `layOut()`, which lays the
// list out now and takes its height until both hold still (for what acts before the frame: a key, a
// row just added).
// When the guess for the rows above those made changes, the view keeps the rows made where they
// stand and moves its first row's place (its origin): the list is kept at its origin, so that its
// first row stands at its top, and the scroll view scrolls by as much, so that the rows on screen
// stay where they are and the next layout makes the same rows. A change of the model (rows added or
// taken away above) is shown where it happens, as before.
//     RowsExtent { id: extent; view: list; flickable: root.flickable }
//     implicitHeight: extent.extent
class RowsExtent : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // The ListView whose height is taken.
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    // The scroll view that shows the list, or null.
    Q_PROPERTY(QQuickItem* flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(qreal extent READ extent NOTIFY extentChanged)

public:
    using QQuickItem::QQuickItem;

    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    QQuickItem* flickable() const { return flickable_; }
    void setFlickable(QQuickItem* flickable);
    qreal extent() const { return extent_; }

    // Lays the list out now and takes its height, again while that moves it (a few times at most;
    // the window's polish goes on from there).
    Q_INVOKABLE void layOut();

signals:
    void viewChanged();
    void flickableChanged();
    void extentChanged();

protected:
    void updatePolish() override;
    void componentComplete() override;

private:
    // Takes the list's height and keeps it at its origin; whether anything moved.
    bool take();
    Q_SLOT void schedule();

    QPointer<QQuickItem> view_;
    QPointer<QQuickItem> flickable_;
    qreal extent_ = 0;
    // The list's origin and row count when its height was last taken.
    qreal origin_ = 0;
    int count_ = 0;
    bool taking_ = false;
};

}  // namespace norvanta::app
