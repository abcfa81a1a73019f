#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Spring timing for animations. Qt 6.4 has no spring with a response and a damping fraction, so a
// spring is drawn as an easing curve: the motion of a unit mass on a spring whose undamped period
// is `response` seconds, with `dampingFraction` of critical damping (below 1 it overshoots once
// or more), sampled and joined by a smooth spline. It runs until it has settled to within 0.1 %.
class Motion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The spring's position at `seconds`, starting at 0 and settling at 1.
    static double springPosition(double response, double dampingFraction, double seconds);
    // Its speed in units per second at `seconds`.
    static double springVelocity(double response, double dampingFraction, double seconds);
    // Seconds until the spring stays within 0.1 % of its target.
    static double springSettleTime(double response, double dampingFraction);
    static QEasingCurve springCurve(double response, double dampingFraction);
    // The animation's duration in milliseconds.
    static int springMilliseconds(double response, double dampingFraction);

    Q_INVOKABLE QEasingCurve spring(qreal response, qreal dampingFraction) const {
        return springCurve(response, dampingFraction);
    }
    Q_INVOKABLE int springDuration(qreal response, qreal dampingFraction) const {
        return springMilliseconds(response, dampingFraction);
    }
};

}  // namespace norvanta::app
