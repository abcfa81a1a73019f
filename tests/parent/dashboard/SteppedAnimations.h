#pragma once

// Qt Quick's animations on a clock the test moves, so that an animation is seen part-way through,
// or run to its end without waiting on real time.

#include <QAnimationDriver>
#include <QCoreApplication>

namespace norvanta::parent::test {

class SteppedAnimations : public QAnimationDriver {
public:
    SteppedAnimations() { install(); }
    ~SteppedAnimations() override { uninstall(); }
    SteppedAnimations(const SteppedAnimations&) = delete;
    SteppedAnimations& operator=(const SteppedAnimations&) = delete;
    // Animations started since the last step join the clock through queued events first.
    void step(int milliseconds) {
        QCoreApplication::processEvents();
        elapsed_ += milliseconds;
        advance();
    }
    qint64 elapsed() const override { return elapsed_; }

private:
    qint64 elapsed_ = 0;
};

}  // namespace norvanta::parent::test
