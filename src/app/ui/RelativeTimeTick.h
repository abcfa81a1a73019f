#pragma once

#include "platform/Dispatch.h"

#include <QObject>

#include <memory>

namespace norvanta::app {

// Keeps a screen's relative times ("5 minutes ago", "Updated 3 sec. ago", "Expires in 2h 5m")
// true while they are on screen: they are read from the clock, so they go stale although no model
// changes. While the screen is shown, `ticked` fires every second on the platform's main run loop
// (virtual time in tests), and the screen announces again the texts that now read differently. The
// tick stops while the screen is hidden and while the application is in the background, where
// nobody sees the texts, so it never keeps a phone awake.
class RelativeTimeTick : public QObject {
    Q_OBJECT

public:
    // A second: the finest unit any relative time here shows.
    static constexpr double interval = 1.0;

    explicit RelativeTimeTick(QObject* parent = nullptr);
    ~RelativeTimeTick() override;

    // The screen came into view, or left it.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // Ticking: shown, with the application in the foreground.
    bool isRunning() const { return timer_ != nullptr; }
    // Follows the application by itself; a hidden or suspended application stops the tick until it
    // is active or inactive (still visible) again.
    void setApplicationState(Qt::ApplicationState state);

signals:
    void ticked();

private:
    void update();

    bool shown_ = false;
    bool inBackground_ = false;
    std::shared_ptr<platform::Timer> timer_;
};

}  // namespace norvanta::app
