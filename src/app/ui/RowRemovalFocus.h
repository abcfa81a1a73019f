#pragma once

#include <QJSValue>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QAbstractItemModel;

namespace norvanta::app {

// Keeps the keyboard focus in a list whose rows go away: a row a key press removes without a
// question (a site's remove button, an invitation's cancel button, a swipe row's Enter), and a row
// that a reload takes away while it holds the focus (a device unlinked after its question, a child
// deleted from its own screen or elsewhere). Once the removed row has left `rows`, the focus moves
// to the row that took its place (the next one, else the one before it, the nearest that is still
// there), else to `after`, the list's own add field or button, else to the window's first control:
// never nowhere. `after` may also name several controls, tried in turn: a list whose last row takes
// its own button away with it (the screen shows an empty state instead) names the empty state's
// control next. A list made afresh (a reset) that brings the row's key back gives the focus to the
// new row of that key.
//     RowRemovalFocus { id: removal; rows: siteRows; after: addRow.input }
//     ... onClicked: { removal.removing(index); view.remove(index) }
//
// A row that a key press removes announces it with `removing(index)` before it asks for it: the
// list may hide behind a loading view before the row goes. Rows are told apart by a `rowKey`
// property that each delegate sets, so a list that makes all its rows afresh on every change still
// finds the neighbour among the new ones. While `settled` is false (the list reloads behind a
// loading view) the move waits. Only a removal that took the focus with it moves the focus: a row
// removed by a tap, or a focus that went elsewhere meanwhile (an error alert), is left alone; a
// removal that fails leaves its row, and so nothing moves.
//
// `rows` is a Repeater, a RowsView (which makes only the rows in view: a row not made is not
// there), or a ListView that scrolls by itself and makes only the rows in view. A ListView names
// every row's key in `keys`, in order (its rows not made have no `rowKey` to read): the row that
// takes the focus is brought into view and made.
class RowRemovalFocus : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem* rows READ rows WRITE setRows NOTIFY rowsChanged)
    // Every row's key, in order, for a ListView; null for a Repeater or a RowsView.
    Q_PROPERTY(QVariant keys READ keys WRITE setKeys NOTIFY keysChanged)
    // An item, or an array of items tried in turn.
    Q_PROPERTY(QJSValue after READ after WRITE setAfter NOTIFY afterChanged)
    Q_PROPERTY(bool settled READ settled WRITE setSettled NOTIFY settledChanged)

public:
    using QObject::QObject;

    QQuickItem* rows() const { return rows_; }
    void setRows(QQuickItem* rows);
    QVariant keys() const { return keys_; }
    void setKeys(const QVariant& keys);
    QJSValue after() const { return after_; }
    void setAfter(const QJSValue& after);
    bool settled() const { return settled_; }
    void setSettled(bool settled);

    void classBegin() override {}
    // The rows are watched once `rows` and `keys` are both set: which list it is depends on both.
    void componentComplete() override;

    // The row at `index` is about to be removed by a key press on it.
    Q_INVOKABLE void removing(int index);

signals:
    void rowsChanged();
    void keysChanged();
    void afterChanged();
    void settledChanged();

private:
    // Whether `rows` is a ListView that names its rows' keys in `keys`.
    bool lazy() const;
    QStringList keyList() const;
    // The row at `index` as the list has it now (nullptr for a row it has not made). A view's row
    // scrolled out of view is made still while it is the view's current one (the one with the
    // focus), but only `currentItem` gives it.
    QQuickItem* rowAt(int index) const;
    // The keys of the rows from `next` on, then of those from `previous` back, nearest first,
    // `gone` left out.
    QStringList keysAround(int next, int previous, const QQuickItem* gone) const;
    QQuickItem* rowWith(const QString& key) const;
    bool hasRow(const QString& key) const;
    // The rows of the candidate keys that are still there; of a view, only the first, brought into
    // view and so made.
    QList<QQuickItem*> candidateRows() const;
    QQuickItem* focusedItem() const;
    void removed(int index, QQuickItem* row);
    void removedFromView(int first, int last);
    // Watches the rows (a repeater's or a RowsView's signals), or a view's model.
    void watch();
    Q_SLOT void watchModel();
    // On the next turn of the event loop, once, however often asked before it.
    void settleLater();
    void settle();

    Q_SLOT void rowRemoved(int index, QQuickItem* row);
    Q_SLOT void rowAdded();

    QPointer<QQuickItem> rows_;
    QVariant keys_;
    QJSValue after_;
    bool settled_ = true;

    QString removedKey_;
    // The keys of the rows that may take the focus, in the order they are tried.
    QStringList candidateKeys_;
    // Whether the row announced its removal and is still there.
    bool announced_ = false;
    bool waiting_ = false;
    bool settlePending_ = false;
    bool complete_ = false;

    QList<QMetaObject::Connection> rowsWatch_;
    QList<QMetaObject::Connection> modelWatch_;
    QPointer<QAbstractItemModel> model_;
};

}  // namespace norvanta::app
