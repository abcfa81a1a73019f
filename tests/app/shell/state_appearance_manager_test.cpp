/*
 * Checks how the appearance manager reads its mode from the defaults store, cycles and stores it,
 * sets an interface style property on each window, and follows the desktop palette in System mode.
 * The fixture supplies a store whose writes list records each change as text, such as "set
 * appearanceMode=Light". The tests clear that list after seeding, so only the manager's own writes
 * are compared. Signal spies count the manager's announcements.
 */
#include "ShellTestSupport.h"

#include "app/AppearanceManager.h"

#include <QGuiApplication>
#include <QPalette>
#include <QSignalSpy>
#include <QWindow>

#include <memory>
#include <optional>
#include <string>

namespace norvanta::app {
namespace {

using Mode = AppearanceManager::AppearanceMode;
using Scheme = AppearanceManager::ColorScheme;

class AppearanceManagerTest : public test::DefaultsFixture {};

// One stored text, with the mode and scheme the manager must start with; System mode has no forced
// scheme.
struct StoredModeCase {
    const char* name;
    std::optional<std::string> stored;
    Mode mode;
    std::optional<Scheme> scheme;
};

TEST_F(AppearanceManagerTest, StartsFromTheStoredModeWithoutStoringIt) {
    // Only the exact texts System, Light and Dark are recognised, and anything else, including
    // lower case, falls back to System.
    const StoredModeCase cases[] = {
        {"nothing stored", std::nullopt, Mode::System, std::nullopt},
        {"System", "System", Mode::System, std::nullopt},
        {"Light", "Light", Mode::Light, Scheme::Light},
        {"Dark", "Dark", Mode::Dark, Scheme::Dark},
        {"lower-case dark", "dark", Mode::System, std::nullopt},
        {"unknown text", "Sepia", Mode::System, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingDefaultsStore store;
        // Each row installs its own store, so no row sees another row's values.
        platform::installDefaults(&store);
        if (c.stored) store.set(AppearanceManager::modeKey, *c.stored);
        store.writes.clear();
        AppearanceManager manager;
        EXPECT_EQ(manager.currentMode(), c.mode);
        EXPECT_EQ(manager.colorScheme(), c.scheme);
        // Reading the mode at start-up never writes it back, even when the stored text was
        // unknown.
        EXPECT_TRUE(store.writes.empty());
    }
}

TEST_F(AppearanceManagerTest, CyclingStepsThroughTheModesAndStoresEach) {
    AppearanceManager manager;
    QSignalSpy schemes(&manager, &AppearanceManager::colorSchemeChanged);
    // From System, each cycle goes Light, then Dark, then back to System, whose scheme text is
    // empty; every step writes the mode and announces a new scheme, three in all.
    manager.cycleMode();
    EXPECT_EQ(manager.colorSchemeText(), "light");
    manager.cycleMode();
    EXPECT_EQ(manager.colorSchemeText(), "dark");
    EXPECT_TRUE(manager.isDark());
    manager.cycleMode();
    EXPECT_EQ(manager.currentMode(), Mode::System);
    EXPECT_EQ(manager.colorSchemeText(), "");
    EXPECT_EQ(store.writes, (std::vector<std::string>{"set appearanceMode=Light", "set appearanceMode=Dark",
                                                      "set appearanceMode=System"}));
    EXPECT_EQ(schemes.count(), 3);
}

TEST_F(AppearanceManagerTest, SettingTheSameModeStoresItAgainButAnnouncesNothing) {
    store.set(AppearanceManager::modeKey, std::string("Dark"));
    store.writes.clear();
    AppearanceManager manager;
    QSignalSpy schemes(&manager, &AppearanceManager::colorSchemeChanged);
    QSignalSpy dark(&manager, &AppearanceManager::isDarkChanged);
    QSignalSpy modes(&manager, &AppearanceManager::currentModeChanged);
    // Setting the mode already held still writes it, but no signal fires until the mode actually
    // changes.
    manager.setCurrentMode(Mode::Dark);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"set appearanceMode=Dark"}));
    // Nothing changed, so nothing is announced.
    EXPECT_EQ(modes.count(), 0);
    EXPECT_EQ(schemes.count(), 0);
    EXPECT_EQ(dark.count(), 0);
    manager.setCurrentMode(Mode::Light);
    EXPECT_EQ(modes.count(), 1);
    EXPECT_EQ(schemes.count(), 1);
    EXPECT_EQ(dark.count(), 1);
}

TEST_F(AppearanceManagerTest, ForcesTheInterfaceStyleOnEveryWindow) {
    auto first = std::make_unique<QWindow>();
    auto second = std::make_unique<QWindow>();
    store.set(AppearanceManager::modeKey, std::string("Dark"));
    AppearanceManager manager;
    // Windows made before the manager already carry the style: 2 for Dark here, then 1 for Light
    // and 0 for System below.
    EXPECT_EQ(first->property(AppearanceManager::interfaceStyleProperty).toInt(), 2);
    EXPECT_EQ(second->property(AppearanceManager::interfaceStyleProperty).toInt(), 2);

    manager.setCurrentMode(Mode::Light);
    EXPECT_EQ(first->property(AppearanceManager::interfaceStyleProperty).toInt(), 1);
    manager.setCurrentMode(Mode::System);
    EXPECT_EQ(second->property(AppearanceManager::interfaceStyleProperty).toInt(), 0);
}

TEST_F(AppearanceManagerTest, SystemModeFollowsTheDesktopPalette) {
    const QPalette original = QGuiApplication::palette();
    AppearanceManager manager;
    QSignalSpy dark(&manager, &AppearanceManager::isDarkChanged);

    QPalette night = original;
    night.setColor(QPalette::Window, QColor(0x1E, 0x1E, 0x1E));
    QGuiApplication::setPalette(night);
    // Lets a queued palette change reach the manager before it is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(manager.systemIsDark());
    EXPECT_TRUE(manager.isDark());

    // A forced light appearance ignores the desktop.
    manager.setCurrentMode(Mode::Light);
    // A forced Light mode overrides a dark desktop palette.
    EXPECT_FALSE(manager.isDark());

    QPalette day = original;
    day.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    QGuiApplication::setPalette(day);
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager.systemIsDark());
    EXPECT_GE(dark.count(), 2);
    // The application palette is shared by the whole process, so the original is put back for
    // later tests.
    QGuiApplication::setPalette(original);
}

}  // namespace
}  // namespace norvanta::app
