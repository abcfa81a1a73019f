/*
 * Keeps the appearance mode, turns it into an optional forced colour scheme and a computed
 * darkness, and pushes that onto every top-level window. The constructor reads the stored mode,
 * samples the desktop palette and installs itself as an application event filter. setCurrentMode
 * and cycleMode store the mode and rerun applyColorScheme, which sets colorScheme_, then
 * lastIsDark_, then the windows' style. Palette changes reach eventFilter, which refreshes
 * systemIsDark_ and, only while no scheme is forced, the darkness and the windows.
 */
#include "app/AppearanceManager.h"

#include "platform/DefaultsStore.h"
#include "platform/PropertyAssign.h"

#include <QColor>
#include <QEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>
#include <QWindow>

namespace norvanta::app {

namespace platform = norvanta::platform;

QString AppearanceManager::rawValue(AppearanceMode mode) {
    switch (mode) {
    case AppearanceMode::System: return QStringLiteral("System");
    case AppearanceMode::Light: return QStringLiteral("Light");
    case AppearanceMode::Dark: return QStringLiteral("Dark");
    }
    // Reached only for a value outside the three enumerators; it falls back to the same text as
    // System.
    return QStringLiteral("System");
}

std::optional<AppearanceManager::AppearanceMode> AppearanceManager::modeFromRawValue(const QString& text) {
    // Compares with each mode's stored text in turn, so "dark" or " Dark" give no mode.
    for (AppearanceMode mode : allModes) {
        if (rawValue(mode) == text) return mode;
    }
    return std::nullopt;
}

AppearanceManager::AppearanceManager(QObject* parent) : QObject(parent) {
    colorScheme_ = std::nullopt;
    const auto stored = platform::defaults().string(modeKey);
    const auto mode = stored ? modeFromRawValue(QString::fromStdString(*stored)) : std::nullopt;
    // A missing key and unknown text both yield System; nothing is written back here.
    currentMode_ = mode.value_or(AppearanceMode::System);

    // Without a QGuiApplication the desktop counts as light and palette changes are not watched.
    if (qGuiApp) {
        systemIsDark_ = systemAppearanceIsDark();
        qGuiApp->installEventFilter(this);
    }
    // Seeded before applyColorScheme so that its isDark assignment compares against the darkness
    // before the forced scheme took effect.
    lastIsDark_ = isDark();
    applyColorScheme();
}

QString AppearanceManager::colorSchemeText() const {
    if (!colorScheme_) return {};
    return *colorScheme_ == ColorScheme::Dark ? QStringLiteral("dark") : QStringLiteral("light");
}

bool AppearanceManager::isDark() const {
    if (colorScheme_) return *colorScheme_ == ColorScheme::Dark;
    return systemIsDark_;
}

void AppearanceManager::setCurrentMode(AppearanceMode mode) {
    // Stored and applied even when unchanged; only a change is announced.
    platform::assignProperty(this, currentMode_, mode, &AppearanceManager::currentModeChanged);
    saveMode();
    applyColorScheme();
}

void AppearanceManager::saveMode() { platform::defaults().set(modeKey, rawValue(currentMode_).toStdString()); }

void AppearanceManager::applyColorScheme() {
    std::optional<ColorScheme> scheme;
    switch (currentMode_) {
    case AppearanceMode::System: break;
    case AppearanceMode::Light: scheme = ColorScheme::Light; break;
    case AppearanceMode::Dark: scheme = ColorScheme::Dark; break;
    }
    platform::assignProperty(this, colorScheme_, scheme, &AppearanceManager::colorSchemeChanged);
    // Runs after colorScheme_ is set, since isDark() reads it; lastIsDark_ caches the result so
    // isDarkChanged fires only when the darkness flips.
    platform::assignProperty(this, lastIsDark_, isDark(), &AppearanceManager::isDarkChanged);
    updateWindowStyle();
}

void AppearanceManager::updateWindowStyle() {
    if (!qGuiApp) return;
    const auto windows = QGuiApplication::topLevelWindows();
    if (windows.isEmpty()) return;
    const int style = interfaceStyle(currentMode_);
    // The system background behind every screen: black in the dark appearance, white in the light.
    const QColor background = isDark() ? QColor(Qt::black) : QColor(Qt::white);
    for (QWindow* window : windows) {
        window->setProperty(interfaceStyleProperty, style);
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) quickWindow->setColor(background);
    }
}

void AppearanceManager::cycleMode() {
    switch (currentMode_) {
    case AppearanceMode::System: setCurrentMode(AppearanceMode::Light); break;
    case AppearanceMode::Light: setCurrentMode(AppearanceMode::Dark); break;
    case AppearanceMode::Dark: setCurrentMode(AppearanceMode::System); break;
    }
}

bool AppearanceManager::eventFilter(QObject* watched, QEvent* event) {
    // systemIsDark_ is refreshed even under a forced scheme, so a later return to System uses the
    // current desktop value.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        // Only a window that follows the system changes with the desktop.
        if (platform::assignProperty(this, systemIsDark_, systemAppearanceIsDark(), &AppearanceManager::systemIsDarkChanged) &&
            !colorScheme_) {
            platform::assignProperty(this, lastIsDark_, isDark(), &AppearanceManager::isDarkChanged);
            updateWindowStyle();
        }
    }
    // The event is never consumed; it still reaches the application.
    return QObject::eventFilter(watched, event);
}

bool AppearanceManager::systemAppearanceIsDark() {
    // A window colour of lightness 0.3, for example, counts as dark; one of exactly 0.5 counts as
    // light.
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

}  // namespace norvanta::app
