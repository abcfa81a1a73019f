#pragma once

#include <QObject>

class QEvent;
class QWindow;

namespace norvanta::app {

// The scene phase that screens follow: active, inactive (a passing interruption, such as a call or
// the app switcher over a phone's screen) or background (nobody sees the screens).
//
// On a phone the application's state is the scene phase. On a desktop it is not: the application
// turns inactive whenever another program's window takes the focus, while its own window stays on
// screen, and in use, beside it. There the phase is active while a window of the application is on
// screen, whichever window has the focus, and background once every window is hidden or minimised
// (or the system hides or suspends the application); a desktop is never merely inactive.
class ScenePhaseSource : public QObject {
    Q_OBJECT

public:
    enum class Phase { Active, Inactive, Background };
    Q_ENUM(Phase)
    enum class Rule { Phone, Desktop };

    // The rule of the platform this build is for.
    static constexpr Rule platformRule =
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
        Rule::Phone;
#else
        Rule::Desktop;
#endif

    // The phase for the application's state and whether one of its windows is on screen (shown and
    // not minimised), by `rule`.
    static Phase phaseOf(Rule rule, Qt::ApplicationState state, bool windowOnScreen);

    // The application's own source, by the platform's rule: made on first use, owned by the
    // application. Null while there is no GUI application.
    static ScenePhaseSource* application();

    // Follows the GUI application's state and its top-level windows from now on.
    explicit ScenePhaseSource(Rule rule, QObject* parent = nullptr);

    Phase phase() const { return phase_; }

signals:
    void phaseChanged(norvanta::app::ScenePhaseSource::Phase phase);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setApplicationState(Qt::ApplicationState state);
    void follow(QWindow* window);
    void update();

    Rule rule_;
    Qt::ApplicationState state_;
    Phase phase_;
};

}  // namespace norvanta::app
