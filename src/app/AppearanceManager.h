#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace norvanta::app {

// The user's choice of appearance (follow the system, always light, always dark), kept in the
// defaults store and applied to every window of the application.
//
// "System" follows the desktop's palette. Qt 6.4 has no colour-scheme hint (QStyleHints gains one
// in 6.5), so the desktop counts as dark when the application palette's window colour is dark
// (lightness below one half); the palette is read again whenever the platform changes it.
class AppearanceManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppearanceManager is owned by the application entry")
    // "light", "dark", or empty to follow the system.
    Q_PROPERTY(QString colorScheme READ colorSchemeText NOTIFY colorSchemeChanged)
    Q_PROPERTY(AppearanceMode currentMode READ currentMode WRITE setCurrentMode NOTIFY currentModeChanged)
    // Whether the desktop's own appearance is dark.
    Q_PROPERTY(bool systemIsDark READ systemIsDark NOTIFY systemIsDarkChanged)
    // Whether screens draw their dark colours: the forced scheme, else the desktop's.
    Q_PROPERTY(bool isDark READ isDark NOTIFY isDarkChanged)

public:
    enum class AppearanceMode { System, Light, Dark };
    Q_ENUM(AppearanceMode)
    enum class ColorScheme { Light, Dark };
    Q_ENUM(ColorScheme)

    static constexpr const char* modeKey = "appearanceMode";
    // The order a picker shows; a mode's position is its window interface-style number.
    static constexpr std::array<AppearanceMode, 3> allModes{AppearanceMode::System, AppearanceMode::Light,
                                                            AppearanceMode::Dark};

    static QString rawValue(AppearanceMode mode);
    // Exact, case-sensitive match; absent for any other text.
    static std::optional<AppearanceMode> modeFromRawValue(const QString& text);
    // 0 unspecified (follow the system), 1 light, 2 dark.
    static int interfaceStyle(AppearanceMode mode) { return static_cast<int>(mode); }
    // The name of the window property that carries the forced interface style.
    static constexpr const char* interfaceStyleProperty = "interfaceStyle";

    // Reads the stored mode (without storing it again) and applies it.
    explicit AppearanceManager(QObject* parent = nullptr);

    std::optional<ColorScheme> colorScheme() const { return colorScheme_; }
    QString colorSchemeText() const;
    AppearanceMode currentMode() const { return currentMode_; }
    // Every assignment, also of the mode already in force, stores and applies it.
    void setCurrentMode(AppearanceMode mode);
    bool systemIsDark() const { return systemIsDark_; }
    bool isDark() const;

    void saveMode();
    void applyColorScheme();
    // Forces the mode's interface style on every top-level window; without windows it does
    // nothing.
    void updateWindowStyle();
    // System, then Light, then Dark, then System again.
    Q_INVOKABLE void cycleMode();

signals:
    void colorSchemeChanged();
    void currentModeChanged();
    void systemIsDarkChanged();
    void isDarkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static bool systemAppearanceIsDark();

    std::optional<ColorScheme> colorScheme_;
    AppearanceMode currentMode_ = AppearanceMode::System;
    bool systemIsDark_ = false;
    bool lastIsDark_ = false;
};

}  // namespace norvanta::app
