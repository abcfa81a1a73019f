#pragma once

#include "parent/children/SwipeRowLogic.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvanta::parent {

// The swipe rules of one row (SwipeRowLogic) for its QML delegate: the drag handler and the keys
// feed it, the card binds to `offset`, and `actionRequested` runs the row's callback. `closing`
// comes before the change that closes an open row, while the strip's button still has the focus
// it may hold (the row takes it back then).
class SwipeRowController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY kindChanged)
    Q_PROPERTY(bool isAlreadyAllowed READ isAlreadyAllowed WRITE setIsAlreadyAllowed NOTIFY stateChanged)
    Q_PROPERTY(double offset READ offset NOTIFY stateChanged)
    Q_PROPERTY(bool isSwiped READ isSwiped NOTIFY stateChanged)
    Q_PROPERTY(bool openedByKey READ openedByKey NOTIFY stateChanged)
    Q_PROPERTY(bool animates READ animates NOTIFY stateChanged)
    Q_PROPERTY(double swipeThreshold READ swipeThreshold NOTIFY kindChanged)
    Q_PROPERTY(double minimumDistance READ minimumDistance NOTIFY kindChanged)
    Q_PROPERTY(double springResponse READ springResponse CONSTANT)
    Q_PROPERTY(double springDampingFraction READ springDampingFraction CONSTANT)

public:
    enum class Kind { RecentActivity, BlockedSite, AllowedSite, PermanentAllowedSite, Device };
    Q_ENUM(Kind)

    explicit SwipeRowController(QObject* parent = nullptr);

    Kind kind() const;
    void setKind(Kind kind);
    bool isAlreadyAllowed() const { return logic_.isAlreadyAllowed(); }
    void setIsAlreadyAllowed(bool value);
    double offset() const { return logic_.offset(); }
    bool isSwiped() const { return logic_.isSwiped(); }
    bool openedByKey() const { return logic_.openedByKey(); }
    bool animates() const { return logic_.animates(); }
    double swipeThreshold() const { return logic_.swipeThreshold(); }
    double minimumDistance() const { return logic_.minimumDistance(); }
    static double springResponse() { return SwipeRowLogic::springResponse; }
    static double springDampingFraction() { return SwipeRowLogic::springDampingFraction; }

    Q_INVOKABLE void touchMoved(double dx, double dy);
    Q_INVOKABLE void touchEnded(double dx, double dy);
    Q_INVOKABLE void cancelDrag();
    Q_INVOKABLE void tapCard();
    Q_INVOKABLE void actFromStrip();
    Q_INVOKABLE void activate();

signals:
    void kindChanged();
    void stateChanged();
    // The row's callback is to run: allow, block, remove or unlink.
    void actionRequested();
    void closing();

private:
    // Publishes what `change` did to the row; true from `change` runs the row's action after.
    template <class Change>
    void update(Change change);

    SwipeRowLogic logic_{SwipeRowKind::recentActivity};
};

}  // namespace norvanta::parent
