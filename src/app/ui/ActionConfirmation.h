#pragma once

#include "platform/Dispatch.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace norvanta::app {

// A control's share of the desktop's stand-in for the success haptic (platform::DesktopHaptics):
// the control calls expect() as it asks for its action; when a success feedback then plays, the
// control that expected it last turns `shown` on for `showSeconds` on the platform clock, and
// draws a brief confirmation with it, so a person sees that the action took. A failure plays
// nothing and so shows nothing.
class ActionConfirmation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    static constexpr double showSeconds = 0.6;

    explicit ActionConfirmation(QObject* parent = nullptr);
    ~ActionConfirmation() override;

    bool shown() const { return shown_; }
    Q_INVOKABLE void expect();

signals:
    void shownChanged();

private:
    // On the main thread: the control that expected the feedback shows it.
    static void successPlayed();
    void show();
    void setShown(bool shown);

    bool shown_ = false;
    std::shared_ptr<platform::Timer> timer_;
};

}  // namespace norvanta::app
