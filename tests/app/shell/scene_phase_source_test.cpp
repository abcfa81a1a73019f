// The scene phase by the platform's rule: a phone's application state is its phase, while a
// desktop's phase is whether a window of the application is on screen, whatever has the focus.

#include "app/ScenePhaseSource.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace norvanta::app {
namespace {

using Phase = ScenePhaseSource::Phase;
using Rule = ScenePhaseSource::Rule;

// The application's state as Qt announces it.
void reportState(Qt::ApplicationState state) {
    // Qt emits applicationStateChanged only when the platform reports a change, so the test emits
    // it itself on the application object; the cast needs the test to run under a QGuiApplication.
    emit static_cast<QGuiApplication*>(QCoreApplication::instance())->applicationStateChanged(state);
}

TEST(ScenePhaseRule, PhoneFollowsTheApplicationAndDesktopTheWindows) {
    struct Case {
        const char* name;
        Rule rule;
        Qt::ApplicationState state;
        bool windowOnScreen;
        Phase phase;
    };
    // The phone rows ignore the window flag: Active with no window is still Active. The desktop
    // rows ignore the state unless it is Hidden or Suspended, and otherwise the window flag
    // decides.
    const Case cases[] = {
        {"phone in front", Rule::Phone, Qt::ApplicationActive, true, Phase::Active},
        {"phone interrupted by a call", Rule::Phone, Qt::ApplicationInactive, true, Phase::Inactive},
        {"phone sent home", Rule::Phone, Qt::ApplicationHidden, false, Phase::Background},
        {"phone suspended", Rule::Phone, Qt::ApplicationSuspended, false, Phase::Background},
        {"phone state wins over windows", Rule::Phone, Qt::ApplicationActive, false, Phase::Active},
        {"desktop window with the focus", Rule::Desktop, Qt::ApplicationActive, true, Phase::Active},
        {"desktop window beside another program's", Rule::Desktop, Qt::ApplicationInactive, true, Phase::Active},
        {"desktop window minimised", Rule::Desktop, Qt::ApplicationInactive, false, Phase::Background},
        {"desktop window minimised with the focus", Rule::Desktop, Qt::ApplicationActive, false, Phase::Background},
        {"desktop application hidden by the system", Rule::Desktop, Qt::ApplicationHidden, true, Phase::Background},
        {"desktop application suspended", Rule::Desktop, Qt::ApplicationSuspended, true, Phase::Background},
    };
    for (const Case& c : cases) {
        // Adds the row's name to any failure inside the loop.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScenePhaseSource::phaseOf(c.rule, c.state, c.windowOnScreen), c.phase);
    }
}

TEST(ScenePhaseRule, ThisDesktopBuildUsesTheDesktopRule) {
    EXPECT_EQ(ScenePhaseSource::platformRule, Rule::Desktop);
    ASSERT_NE(ScenePhaseSource::application(), nullptr);
    // Repeated calls must return the same source, so every caller shares one.
    EXPECT_EQ(ScenePhaseSource::application(), ScenePhaseSource::application()) << "one for the application";
}

// Sources follow what Qt reports as it happens: the application's state, and windows shown,
// minimised, hidden and destroyed, including windows made after the source.
TEST(ScenePhaseSourceFollowing, EachRuleFollowsItsInputs) {
    ScenePhaseSource phone(Rule::Phone);
    ScenePhaseSource desktop(Rule::Desktop);
    // Records every phaseChanged emission with its argument, so the exact sequence can be checked
    // at the end.
    QSignalSpy desktopChanges(&desktop, &ScenePhaseSource::phaseChanged);
    reportState(Qt::ApplicationActive);
    EXPECT_EQ(phone.phase(), Phase::Active);
    EXPECT_EQ(desktop.phase(), Phase::Background) << "no window on screen yet";

    // The window is made after both sources, so the desktop source has to notice windows created
    // later, not only those present when it was built.
    auto main = std::make_unique<QWindow>();
    main->show();
    EXPECT_EQ(desktop.phase(), Phase::Active);
    reportState(Qt::ApplicationInactive);
    EXPECT_EQ(phone.phase(), Phase::Inactive);
    EXPECT_EQ(desktop.phase(), Phase::Active);

    QWindow popup;
    popup.setFlag(Qt::Popup);
    popup.show();
    main->showMinimized();
    // Only the popup is visible here, and Background shows that a popup does not count as the
    // application being on screen.
    EXPECT_EQ(desktop.phase(), Phase::Background) << "a popup does not hold the application on screen";
    popup.hide();

    QWindow second;
    second.show();
    EXPECT_EQ(desktop.phase(), Phase::Active) << "a second window shown";
    second.hide();
    EXPECT_EQ(desktop.phase(), Phase::Background);
    main->showNormal();
    EXPECT_EQ(desktop.phase(), Phase::Active);
    main.reset();
    EXPECT_EQ(desktop.phase(), Phase::Background) << "the window on screen was destroyed";
    EXPECT_EQ(phone.phase(), Phase::Inactive) << "a phone's phase is its application's state alone";

    // The six phases match the window steps above: shown, minimised, second shown, second hidden,
    // restored, destroyed. The switch to Inactive and the popup add none.
    const QList<Phase> announced{Phase::Active,     Phase::Background, Phase::Active,
                                 Phase::Background, Phase::Active,     Phase::Background};
    QList<Phase> seen;
    // The first argument of each recorded emission is the new phase.
    for (const QList<QVariant>& change : desktopChanges) seen.append(change.at(0).value<Phase>());
    EXPECT_EQ(seen, announced) << "each change announced once";
    // The application state is shared by the whole process, so it is reported active again for
    // whatever runs next.
    reportState(Qt::ApplicationActive);
}

}  // namespace
}  // namespace norvanta::app
