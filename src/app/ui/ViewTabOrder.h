#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// The place of a view's row in its list (see ViewTabOrder), or an invalid value for an item that is
// no row (a header, a footer). A row on its way out has no place any more: -1.
QVariant rowPlace(const QQuickItem* row);

// Keeps Tab going through a list view's rows in the order they stand: its header, the rows by their
// place in the list, then its footer. Tab follows the order of the items among their siblings, and
// a view makes a row when it comes into view, after the rows made before it, so without this a row
// made above the others on scrolling back would be reached last.
//     ListView { id: list; ... }
//     ViewTabOrder { view: list }
// It puts the rows in order as the view makes or drops rows, as its model moves rows (a row kept
// by its key that a newer answer puts at another place stays made: no row is made or dropped, yet
// the order changed), and when `order()` is called.
//
// A row's place is its `index`: the one a delegate declares (`required property int index`), else
// the one the view gives a delegate that reads the model's roles by name. The place, not where the
// row is drawn: a row that a transition is moving to its new place is ordered there already.
class ViewTabOrder : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged)

public:
    using QObject::QObject;

    QQuickItem* view() const { return view_; }
    void setView(QQuickItem* view);
    Q_INVOKABLE void order();

signals:
    void viewChanged();

private:
    Q_SLOT void watchModel();

    QPointer<QQuickItem> view_;
    QPointer<QQuickItem> content_;
    QPointer<QAbstractItemModel> model_;
    bool ordering_ = false;
};

}  // namespace norvanta::app
