#include "app/ui/Motion.h"

#include <QPointF>

#include <algorithm>
#include <cmath>
#include <array>
#include <numbers>

namespace norvanta::app {

namespace {
constexpr double settleTolerance = 0.001;
}  // namespace

double Motion::springPosition(double response, double dampingFraction, double seconds) {
    const double omega = 2.0 * std::numbers::pi / std::max(response, 1e-3);
    const double zeta = std::max(dampingFraction, 0.0);
    const double t = std::max(seconds, 0.0);
    if (zeta < 1.0) {
        const double omegaD = omega * std::sqrt(1.0 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * t);
        return 1.0 - decay * (std::cos(omegaD * t) + (zeta * omega / omegaD) * std::sin(omegaD * t));
    }
    // Critically damped (and, as an approximation, overdamped) motion.
    return 1.0 - std::exp(-omega * t) * (1.0 + omega * t);
}

double Motion::springSettleTime(double response, double dampingFraction) {
    const double omega = 2.0 * std::numbers::pi / std::max(response, 1e-3);
    const double zeta = std::clamp(dampingFraction, 0.05, 1.0);
    // The envelope of the oscillation falls as exp(-zeta * omega * t); the critically damped
    // case needs a little longer for its (1 + omega t) factor.
    const double base = std::log(1.0 / settleTolerance) / (zeta * omega);
    return zeta >= 1.0 ? base * 1.4 : base;
}

double Motion::springVelocity(double response, double dampingFraction, double seconds) {
    const double omega = 2.0 * std::numbers::pi / std::max(response, 1e-3);
    const double zeta = std::max(dampingFraction, 0.0);
    const double t = std::max(seconds, 0.0);
    if (zeta < 1.0) {
        const double omegaD = omega * std::sqrt(1.0 - zeta * zeta);
        return std::exp(-zeta * omega * t) * (omega * omega / omegaD) * std::sin(omegaD * t);
    }
    return omega * omega * t * std::exp(-omega * t);
}

QEasingCurve Motion::springCurve(double response, double dampingFraction) {
    // Cubic Hermite pieces through samples of the motion with its exact velocity, written as
    // Bezier segments. Qt 6.4's spline easing overruns its buffers beyond eight segments, so the
    // samples are eight and lie closer together early on, where the motion changes fastest.
    static constexpr std::array<double, 9> breaks{0, 0.05, 0.1, 0.17, 0.25, 0.35, 0.5, 0.7, 1.0};
    const double duration = springSettleTime(response, dampingFraction);
    const auto point = [&](double progress) {
        return progress >= 1.0 ? QPointF(1.0, 1.0)
                               : QPointF(progress, springPosition(response, dampingFraction, progress * duration));
    };
    // Slope per unit of progress; at the end the spring is at rest.
    const auto slope = [&](double progress) {
        return progress >= 1.0 ? 0.0 : springVelocity(response, dampingFraction, progress * duration) * duration;
    };
    QEasingCurve curve(QEasingCurve::BezierSpline);
    for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const double from = breaks[i];
        const double to = breaks[i + 1];
        const double third = (to - from) / 3.0;
        const QPointF start = point(from);
        const QPointF end = point(to);
        curve.addCubicBezierSegment(QPointF(from + third, start.y() + third * slope(from)),
                                    QPointF(to - third, end.y() - third * slope(to)), end);
    }
    return curve;
}

int Motion::springMilliseconds(double response, double dampingFraction) {
    return static_cast<int>(std::lround(springSettleTime(response, dampingFraction) * 1000.0));
}

}  // namespace norvanta::app
