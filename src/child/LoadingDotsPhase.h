#pragma once

#include "platform/Dispatch.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace norvanta::child {

// The lit dot of ChildLoadingDots: while `running`, a repeating timer of `interval` milliseconds on
// the main run loop moves `animationPhase` to the next of the three dots, with no animation, so
// the dots keep the platform's time (a test's virtual time included). Stopping invalidates the
// timer, so one timer at most runs for a shown set of dots, and the next start begins at dot 0, as
// dots shown afresh do.
class LoadingDotsPhase : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool running READ running WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int interval READ interval WRITE setInterval NOTIFY intervalChanged)
    Q_PROPERTY(int animationPhase READ animationPhase NOTIFY animationPhaseChanged)
    Q_PROPERTY(int dotCount READ dotCount CONSTANT)

public:
    static constexpr int dots = 3;

    explicit LoadingDotsPhase(QObject* parent = nullptr);
    ~LoadingDotsPhase() override;

    bool running() const { return running_; }
    void setRunning(bool running);
    int interval() const { return interval_; }
    void setInterval(int milliseconds);
    int animationPhase() const { return animationPhase_; }
    static int dotCount() { return dots; }
    bool hasTimer() const { return timer_ != nullptr; }

    void classBegin() override { complete_ = false; }
    void componentComplete() override;

signals:
    void runningChanged();
    void intervalChanged();
    void animationPhaseChanged();

private:
    // Starts or stops the timer to match `running`; a changed interval starts it afresh.
    void follow();
    void stop();
    void setAnimationPhase(int phase);

    bool running_ = false;
    int interval_ = 0;
    int animationPhase_ = 0;
    // Bindings are set in any order while the dots are made: nothing starts before all are set.
    bool complete_ = true;
    std::shared_ptr<platform::Timer> timer_;
};

}  // namespace norvanta::child
