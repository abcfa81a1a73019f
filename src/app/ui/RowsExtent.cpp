#include "app/ui/RowsExtent.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace norvanta::app {

namespace {

// Layouts at most in one `layOut()`: a guess corrected by the rows a layout made holds after one or
// two more; the window's polish takes over from there.
constexpr int layoutPasses = 4;

}  // namespace

void RowsExtent::setView(QQuickItem* view) {
    if (view == view_) return;
    if (view_) disconnect(view_, nullptr, this, nullptr);
    view_ = view;
    if (view_) {
        connect(view_, SIGNAL(contentHeightChanged()), this, SLOT(schedule()));
        connect(view_, SIGNAL(originYChanged()), this, SLOT(schedule()));
        connect(view_, SIGNAL(countChanged()), this, SLOT(schedule()));
        origin_ = view_->property("originY").toReal();
        count_ = view_->property("count").toInt();
    }
    schedule();
    emit viewChanged();
}

void RowsExtent::setFlickable(QQuickItem* flickable) {
    if (flickable == flickable_) return;
    flickable_ = flickable;
    emit flickableChanged();
}

void RowsExtent::layOut() {
    if (!view_ || taking_) return;
    for (int pass = 0; pass < layoutPasses; ++pass) {
        QMetaObject::invokeMethod(view_, "forceLayout");
        if (!take()) return;
    }
    polish();
}

void RowsExtent::updatePolish() { take(); }

void RowsExtent::componentComplete() {
    QQuickItem::componentComplete();
    // A list made with its screen has its height before the screen is first laid out.
    take();
}

void RowsExtent::schedule() {
    if (isComponentComplete()) polish();
}

bool RowsExtent::take() {
    if (!view_ || taking_) return false;
    const QScopedValueRollback guard(taking_, true);
    const int count = view_->property("count").toInt();
    const qreal origin = view_->property("originY").toReal();
    const qreal extent = count > 0 ? view_->property("contentHeight").toReal() : 0;
    // How far the guess for the rows above those made moved the origin (none when the model changed:
    // rows added or taken away above move what follows them).
    const qreal shift = count == count_ ? origin - origin_ : 0;
    count_ = count;
    origin_ = origin;
    const bool moved = shift != 0 || extent != extent_;
    // The rows the view makes are those in its height widened by its display margins. The margins
    // are moved with the list's top and end here, before the view sees its new place or height, so
    // that it makes the same rows in between: rows made and let go of there would change the guess.
    // (The view lays out at once as it moves, and at its next layout for the rest.)
    const qreal lift = origin - view_->property("contentY").toReal();
    if (lift != 0) {
        view_->setProperty("displayMarginBeginning", view_->property("displayMarginBeginning").toReal() + lift);
        view_->setProperty("displayMarginEnd", view_->property("displayMarginEnd").toReal() - lift);
        view_->setProperty("contentY", origin);
    }
    if (extent != extent_) {
        view_->setProperty("displayMarginEnd", view_->property("displayMarginEnd").toReal() - (extent - extent_));
        extent_ = extent;
        emit extentChanged();
    }
    if (shift != 0 && flickable_) {
        const qreal top = flickable_->property("originY").toReal();
        flickable_->setProperty("contentY", std::max(top, flickable_->property("contentY").toReal() - shift));
    }
    return moved;
}

}  // namespace norvanta::app
