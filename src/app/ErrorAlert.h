#pragma once

#include "platform/PropertyAssign.h"

#include <QString>

#include <string>
#include <utility>

namespace norvanta::app {

// The error alert of a screen: the message it shows and whether it shows. The screen publishes
// both (`errorMessage`, `showError`), reads them here and hands its setters here; `show` is what a
// failure does.
template <class Owner>
class ErrorAlert {
public:
    using Signal = void (Owner::*)();

    ErrorAlert(Owner* owner, Signal messageChanged, Signal shownChanged)
        : owner_(owner), messageChanged_(messageChanged), shownChanged_(shownChanged) {}

    const QString& message() const { return message_; }
    bool shown() const { return shown_; }

    void setMessage(const QString& message) { platform::assignProperty(owner_, message_, message, messageChanged_); }
    void setShown(bool shown) { platform::assignProperty(owner_, shown_, shown, shownChanged_); }

    // Shows `message`: the text first, so that the alert never opens on the one before.
    void show(const QString& message) {
        setMessage(message);
        setShown(true);
    }
    void show(const std::string& message) { show(QString::fromStdString(message)); }

private:
    Owner* owner_;
    Signal messageChanged_;
    Signal shownChanged_;
    QString message_;
    bool shown_ = false;
};

}  // namespace norvanta::app
