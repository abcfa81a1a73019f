#pragma once

#include "app/ui/RowsExtent.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;

namespace norvanta::app {

// Moves the keyboard focus through a list's rows by key, as a desktop list does: Up and Down to the
// previous and next row, Page Up and Page Down by the height of the scroll view that shows the list,
// Home and End to the first and last row. The row's control takes the focus (the row itself, else
// its first control) and is scrolled into view with its ring. Tab is left alone: it still leaves the
// list for the control after it.
//     ListView { id: cards; ... }                 RowsView { id: rows; ... }
//     ListKeys { view: cards; scroller: cards }   ListKeys { view: rows.view; scroller: screenScroll }
//     Repeater { id: members; ... }
//     ListKeys { view: members }
// `view` is a ListView or a Repeater; `scroller` the scroll view that shows the list (the view
// itself for a list that scrolls on its own), by default the nearest one that holds the view;
// `extent` what takes the height of a list laid out at its full height (RowsView's), laid out with
// it: the scroll view's content then has the list's new height before a row is scrolled into view.
//
// A key moves only when it reaches the list unaccepted: a control that uses it (a text field's Home,
// an open strip's arrows) keeps it. A list view makes only the rows near what its scroll view shows:
// a row far away (the last of a thousand) is reached by scrolling to where it stands, letting the
// view make it, then giving it the focus.
class ListKeys : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(QQuickItem* scroller READ scroller WRITE setScroller NOTIFY scrollerChanged)
    Q_PROPERTY(norvanta::app::RowsExtent* extent READ extent WRITE setExtent NOTIFY extentChanged)

public:
    using QObject::QObject;

    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    // The scroll view set, else the one found (see above).
    QQuickItem* scroller() const;
    void setScroller(QQuickItem* scroller);
    RowsExtent* extent() const { return extent_; }
    void setExtent(RowsExtent* extent);

signals:
    void viewChanged();
    void scrollerChanged();
    void extentChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Q_SLOT void watchKeys();
    // The index of the row that holds the active focus item, or -1.
    int focusedRow() const;
    // The row at `index` as the view has it now (nullptr for a row it has not made).
    QQuickItem* rowAt(int index) const;
    // The row at `index`, made when it is not: the scroll view scrolled to where it stands.
    QQuickItem* makeRow(int index);
    // The index of the row that stands at `y` of the scroll view's content, among the rows made.
    int rowAtY(qreal y) const;
    // Where `item` stands in the scroll view's content.
    qreal contentY(const QQuickItem* item) const;
    void scrollTo(qreal contentY);
    // Lays the view out at once for the scroll view's place (and the rows it makes there).
    void layOut();
    void moveTo(int index, int step);
    bool press(const QKeyEvent& key);

    QPointer<QQuickItem> view_;
    QPointer<QQuickItem> scroller_;
    QPointer<RowsExtent> extent_;
    QPointer<QQuickItem> watched_;
};

}  // namespace norvanta::app
