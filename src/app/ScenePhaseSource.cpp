#include "app/ScenePhaseSource.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <algorithm>

namespace norvanta::app {

namespace {

// Shown and not minimised. A popup or a tooltip never stands for the application on screen: it
// lives only while a window of its own is there.
bool isOnScreen(const QWindow& window) {
    if (window.type() == Qt::Popup || window.type() == Qt::ToolTip) return false;
    const QWindow::Visibility visibility = window.visibility();
    return visibility != QWindow::Hidden && visibility != QWindow::Minimized;
}

bool anyWindowOnScreen() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* window) { return isOnScreen(*window); });
}

}  // namespace

ScenePhaseSource::Phase ScenePhaseSource::phaseOf(Rule rule, Qt::ApplicationState state, bool windowOnScreen) {
    switch (state) {
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended: return Phase::Background;
    case Qt::ApplicationInactive:
        if (rule == Rule::Phone) return Phase::Inactive;
        break;
    case Qt::ApplicationActive:
        if (rule == Rule::Phone) return Phase::Active;
        break;
    }
    return windowOnScreen ? Phase::Active : Phase::Background;
}

ScenePhaseSource* ScenePhaseSource::application() {
    static QPointer<ScenePhaseSource> source;
    if (source.isNull()) {
        if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            source = new ScenePhaseSource(platformRule, application);
        }
    }
    return source.data();
}

ScenePhaseSource::ScenePhaseSource(Rule rule, QObject* parent)
    : QObject(parent), rule_(rule), state_(QGuiApplication::applicationState()) {
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::applicationStateChanged, this, &ScenePhaseSource::setApplicationState);
        if (rule_ == Rule::Desktop) {
            // Windows shown from now on are found by their first showing; those already made are
            // followed at once.
            application->installEventFilter(this);
            for (QWindow* window : QGuiApplication::topLevelWindows()) follow(window);
        }
    }
    phase_ = phaseOf(rule_, state_, rule_ == Rule::Desktop && anyWindowOnScreen());
}

bool ScenePhaseSource::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWindowType()) {
        auto* window = static_cast<QWindow*>(watched);
        if (window->isTopLevel()) {
            follow(window);
            // Its visibility changed before the event came, while nothing followed it yet.
            update();
        }
    }
    return QObject::eventFilter(watched, event);
}

void ScenePhaseSource::setApplicationState(Qt::ApplicationState state) {
    state_ = state;
    update();
}

void ScenePhaseSource::follow(QWindow* window) {
    // Minimised, restored, hidden, shown again: each changes the window's visibility.
    connect(window, &QWindow::visibilityChanged, this, &ScenePhaseSource::update, Qt::UniqueConnection);
    connect(window, &QObject::destroyed, this, &ScenePhaseSource::update, Qt::UniqueConnection);
}

void ScenePhaseSource::update() {
    const Phase phase = phaseOf(rule_, state_, rule_ == Rule::Desktop && anyWindowOnScreen());
    if (phase == phase_) return;
    phase_ = phase;
    emit phaseChanged(phase);
}

}  // namespace norvanta::app
