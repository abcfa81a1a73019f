#include "app/AppearanceManager.h"

#include "platform/DefaultsStore.h"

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
    return QStringLiteral("System");
}

std::optional<AppearanceManager::AppearanceMode> AppearanceManager::modeFromRawValue(const QString& text) {
    for (AppearanceMode mode : allModes) {
        if (rawValue(mode) == text) return mode;
    }
    return std::nullopt;
}

AppearanceManager::AppearanceManager(QObject* parent) : QObject(parent) {
    colorScheme_ = std::nullopt;
    const auto stored = platform::defaults().string(modeKey);
    const auto mode = stored ? modeFromRawValue(QString::fromStdString(*stored)) : std::nullopt;
    currentMode_ = mode.value_or(AppearanceMode::System);

    if (qGuiApp) {
        readSystemAppearance();
        qGuiApp->installEventFilter(this);
    }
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
    currentMode_ = mode;
    emit currentModeChanged();
    saveMode();
    applyColorScheme();
}

void AppearanceManager::saveMode() { platform::defaults().set(modeKey, rawValue(currentMode_).toStdString()); }

void AppearanceManager::applyColorScheme() {
    switch (currentMode_) {
    case AppearanceMode::System: colorScheme_ = std::nullopt; break;
    case AppearanceMode::Light: colorScheme_ = ColorScheme::Light; break;
    case AppearanceMode::Dark: colorScheme_ = ColorScheme::Dark; break;
    }
    emit colorSchemeChanged();
    if (isDark() != lastIsDark_) {
        lastIsDark_ = isDark();
        emit isDarkChanged();
    }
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
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) {
        const bool wasDark = systemIsDark_;
        readSystemAppearance();
        if (systemIsDark_ != wasDark) {
            emit systemIsDarkChanged();
            // Only a window that follows the system changes with the desktop.
            if (!colorScheme_) {
                lastIsDark_ = isDark();
                emit isDarkChanged();
                updateWindowStyle();
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void AppearanceManager::readSystemAppearance() {
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    systemIsDark_ = window.lightnessF() < 0.5;
}

}  // namespace norvanta::app
