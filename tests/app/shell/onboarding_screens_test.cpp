// The onboarding screens offscreen: made as the entry makes them, operated by touch, and checked
// by what they show and what they store.

#include "ShellTestSupport.h"

#include "app/QmlModule.h"
#include "app/RoleManager.h"
#include "app/onboarding/RoleSelectionViewModel.h"
#include "qt/ItemWindow.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace norvanta::app {
namespace {

using Role = RoleManager::DeviceRole;

// Builds the real QML onboarding screen in a window, feeds it mouse and key events, and reads its
// items back by objectName.
class OnboardingScreensTest : public test::DefaultsFixture {
protected:
    // Defaults to a 390 by 844 light window without animation, shown and exposed before the test
    // goes on.
    void show(int width = 390, int height = 844, bool dark = false) {
        make(width, height, dark, false);
        present();
    }

    // Makes the screen, sized and in the window, which is not shown yet.
    void make(int width, int height, bool dark, bool animated) {
        // The test engine is pointed at the module so that the Norvanta import resolves.
        addModuleImportPath(engine);
        // As in the application's window, the window runs what the engine makes in pieces.
        if (animated) engine.setIncubationController(window.incubationController());
        QQmlComponent component(&engine);
        // The entry binds the theme's appearance the same way.
        const QByteArray appearance = dark ? "true" : "false";
        const QByteArray motion = animated ? "true" : "false";
        // The QML text sets the screen's animated property and binds Theme.dark, so each case can
        // choose both without separate QML files.
        component.setData("import QtQuick\nimport Norvanta\nRoleSelectionView { animated: " + motion +
                              "\n  Binding { target: Theme; property: \"dark\"; value: " + appearance + " }\n}\n",
                          moduleFileUrl(QStringLiteral("onboarding-test.qml")));
        // beginCreate leaves creation open, so the role manager is set before the screen's
        // bindings and completion handlers run.
        screen.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
        ASSERT_TRUE(screen) << component.errorString().toStdString();
        // The address of the fixture's manager is passed, so taps in QML change the same manager
        // the assertions read.
        screen->setProperty("roleManager", QVariant::fromValue(&manager));
        component.completeCreate();
        // The screen is parented to the window's content item so that it draws and receives input,
        // and it is sized to match the window.
        screen->setParentItem(window.contentItem());
        screen->setSize(QSizeF(width, height));
        window.resize(width, height);
    }

    void present() {
        window.show();
        // Tests that tap or wait on frames need the window exposed, so a window that never shows
        // fails here rather than later.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Searches the visual tree, where the screen's items are wherever they were made.
    QQuickItem* find(const char* name) const { return test::findItem(window.contentItem(), QLatin1String(name)); }

    // The first item of that name inside the item named `within`.
    QQuickItem* findInside(const char* within, const char* name) const {
        QQuickItem* container = find(within);
        return container ? test::findItem(container, QLatin1String(name)) : nullptr;
    }

    QPoint centreOf(QQuickItem* item) const {
        // Taps land at the item's centre in scene coordinates, the coordinate space
        // QTest::mouseClick uses for the window.
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void tap(const char* name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name;
        // A hidden item still exists in the tree, so visibility is checked so that a tap is never
        // sent to an item the user could not see.
        ASSERT_TRUE(item->isVisible()) << name;
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item));
    }

    // Members are destroyed in reverse order: the screen goes first, before the manager it points
    // at, and the engine goes before the window.
    QQuickWindow window;
    QQmlEngine engine;
    RoleManager manager;
    std::unique_ptr<QQuickItem> screen;
};

TEST_F(OnboardingScreensTest, ShowsTheWelcomeAndBothRoleCards) {
    show();
    ASSERT_TRUE(find("welcomeTitle"));
    EXPECT_EQ(find("welcomeTitle")->property("text").toString(), "Welcome to Norvanta");
    EXPECT_EQ(find("rolePrompt")->property("text").toString(), "Who will use this device?");
    EXPECT_EQ(find("parentRoleCard")->property("title").toString(), "I'm a Parent");
    EXPECT_EQ(find("childRoleCard")->property("subtitle").toString(), "This device will be monitored by a parent");
    EXPECT_EQ(find("permanenceText")->property("text").toString(),
              "This choice is permanent. To change it, you'll need to reinstall the app.");
    // The parent card sits above the child card.
    EXPECT_LT(find("parentRoleCard")->mapToScene({0, 0}).y(), find("childRoleCard")->mapToScene({0, 0}).y());
    // The region screen does not exist until the parent card is tapped.
    EXPECT_FALSE(find("countrySelectionView"));
}

TEST_F(OnboardingScreensTest, AnAnimatedStartDrawsTheWindowBeforeMakingTheWordsThenFadesThemIn) {
    make(390, 844, false, true);
    auto* model = screen->findChild<RoleSelectionViewModel*>();
    ASSERT_TRUE(model);
    bool framed = false;
    bool wordsInFirstFrame = false;
    double entranceAtFirstFrame = -1;
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        // std::exchange returns the old flag, so only the first swapped frame records what was
        // present.
        if (std::exchange(framed, true)) return;
        wordsInFirstFrame = find("welcomeTitle") != nullptr || find("parentRoleCard") != nullptr;
        entranceAtFirstFrame = model->logoOpacity();
    });
    // The entrance starts once the words exist, from transparent, so that they fade in.
    double headerAtEntrance = -1;
    // This records the header's opacity when the entrance first moves the logo, to show the
    // entrance starts from transparent.
    QObject::connect(model, &RoleSelectionViewModel::logoOpacityChanged, &window, [&] {
        QQuickItem* header = find("roleHeader");
        headerAtEntrance = header ? header->opacity() : -1;
    });
    present();

    // An item counts as shown only when it and every ancestor are visible and their opacities
    // multiply to 1, which means the fade-in has finished.
    const auto shown = [this](const char* name) {
        qreal opacity = 1;
        for (QQuickItem* item = find(name); item != nullptr; item = item->parentItem()) {
            if (!item->isVisible()) return false;
            opacity *= item->opacity();
        }
        return find(name) != nullptr && opacity >= 1;
    };
    // The wait allows up to ten seconds for the incubated words to appear and finish fading in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("welcomeTitle") && shown("parentRoleCard"); }, 10'000));
    EXPECT_TRUE(framed);
    EXPECT_FALSE(wordsInFirstFrame);
    // A logo opacity of 0 in the first frame means the entrance had not yet begun when the window
    // first drew.
    EXPECT_EQ(entranceAtFirstFrame, 0);
    EXPECT_EQ(headerAtEntrance, 0);
    EXPECT_EQ(find("welcomeTitle")->property("text").toString(), "Welcome to Norvanta");
    EXPECT_EQ(find("rolePrompt")->property("text").toString(), "Who will use this device?");
}

TEST_F(OnboardingScreensTest, TappingTheChildCardMakesAChildDevice) {
    show();
    tap("childRoleCard");
    EXPECT_EQ(manager.currentRole(), Role::Child);
    EXPECT_EQ(store.writes, (std::vector<std::string>{"set com.norvanta.deviceRole=child"}));
}

TEST_F(OnboardingScreensTest, TheParentPathChoosesARegionAndContinues) {
    show();
    tap("parentRoleCard");
    EXPECT_TRUE(manager.pendingParentSelection());
    ASSERT_TRUE(find("countrySelectionView"));
    // The role choice is hidden, not destroyed, while the region screen is showing.
    EXPECT_FALSE(find("roleScroll")->isVisible());
    EXPECT_EQ(find("regionTitle")->property("text").toString(), "Select Your Region");
    EXPECT_TRUE(find("regionCard_australia")->property("isSelected").toBool());

    tap("regionCard_newzealand");
    EXPECT_TRUE(find("regionCard_newzealand")->property("isSelected").toBool());
    EXPECT_FALSE(find("regionCard_australia")->property("isSelected").toBool());
    EXPECT_EQ(find("regionCard_newzealand")->property("displayName").toString(), "New Zealand");
    // Tapping the selected card again must not clear the selection.
    tap("regionCard_newzealand");  // tapping the selected card keeps it selected
    EXPECT_TRUE(find("regionCard_newzealand")->property("isSelected").toBool());
    // Selecting a region writes nothing; only Continue stores the region and then the role.
    EXPECT_TRUE(store.writes.empty());

    tap("continueButton");
    EXPECT_EQ(manager.currentRole(), Role::Parent);
    EXPECT_FALSE(manager.pendingParentSelection());
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"set com.norvanta.region=newzealand", "set com.norvanta.deviceRole=parent"}));
}

TEST_F(OnboardingScreensTest, BackReturnsToTheRoleChoiceAndForgetsTheRegionScreen) {
    show();
    tap("parentRoleCard");
    tap("regionCard_singapore");
    tap("backButton");
    EXPECT_FALSE(manager.pendingParentSelection());
    EXPECT_FALSE(find("countrySelectionView"));
    EXPECT_TRUE(find("roleScroll")->isVisible());
    EXPECT_TRUE(store.writes.empty());

    tap("parentRoleCard");
    EXPECT_TRUE(find("regionCard_australia")->property("isSelected").toBool());
    // A new region screen starts at Australia again rather than at the region chosen before Back.
    EXPECT_FALSE(find("regionCard_singapore")->property("isSelected").toBool());
}

TEST_F(OnboardingScreensTest, HoldingACardShrinksItUntilTheTouchEnds) {
    show();
    QQuickItem* card = find("childRoleCard");
    ASSERT_TRUE(card);
    QTest::mousePress(&window, Qt::LeftButton, {}, centreOf(card));
    EXPECT_TRUE(card->property("isPressed").toBool());
    // A pressed card shrinks to 0.98 of its size.
    EXPECT_DOUBLE_EQ(card->scale(), 0.98);
    // Released away from the card: the tap does not complete, the card still grows back.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(card->property("isPressed").toBool());
    EXPECT_DOUBLE_EQ(card->scale(), 1.0);
    EXPECT_EQ(manager.currentRole(), Role::Unset);

    // A region card does the same, and a touch that ends away from it selects nothing.
    tap("parentRoleCard");
    QQuickItem* region = find("regionCard_singapore");
    ASSERT_TRUE(region);
    QTest::mousePress(&window, Qt::LeftButton, {}, centreOf(region));
    EXPECT_DOUBLE_EQ(region->scale(), 0.98);
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_DOUBLE_EQ(region->scale(), 1.0);
    EXPECT_FALSE(region->property("isSelected").toBool());
}

// The objectName of the control with the keyboard focus.
QString focusedName(QQuickWindow& window) {
    // Focus can rest on an unnamed inner item, so the walk goes up to the first ancestor with an
    // objectName.
    for (QQuickItem* item = window.activeFocusItem(); item; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) return item->objectName();
    }
    return {};
}

TEST_F(OnboardingScreensTest, TheKeyboardAloneChoosesParentAndARegion) {
    show();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window, k, modifiers);
        // Queued events are processed so that the focus change has settled before the name is
        // read.
        QCoreApplication::processEvents();
        return focusedName(window);
    };
    EXPECT_EQ(key(Qt::Key_Tab), "parentRoleCard");
    EXPECT_EQ(key(Qt::Key_Tab), "childRoleCard");
    // Tab from the child card wraps back to the parent card, because the role screen has just
    // these two stops.
    EXPECT_EQ(key(Qt::Key_Tab), "parentRoleCard");
    EXPECT_EQ(find("parentRoleCard")->property("accessibleName").toString(),
              "I'm a Parent. Manage and monitor your children's devices");
    key(Qt::Key_Space);
    ASSERT_TRUE(find("countrySelectionView"));
    EXPECT_TRUE(store.writes.empty());

    EXPECT_EQ(key(Qt::Key_Tab), "regionCard_australia");
    EXPECT_EQ(key(Qt::Key_Tab), "regionCard_newzealand");
    // Return selects the focused region card, and Enter later presses Continue; both keys
    // activate.
    key(Qt::Key_Return);
    EXPECT_TRUE(find("regionCard_newzealand")->property("isSelected").toBool());
    EXPECT_EQ(key(Qt::Key_Tab), "regionCard_singapore");
    EXPECT_EQ(key(Qt::Key_Tab), "continueButton");
    EXPECT_EQ(key(Qt::Key_Tab), "backButton");
    // Backtab steps back from the back button to Continue.
    EXPECT_EQ(key(Qt::Key_Backtab), "continueButton");
    key(Qt::Key_Enter);
    EXPECT_EQ(manager.currentRole(), Role::Parent);
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"set com.norvanta.region=newzealand", "set com.norvanta.deviceRole=parent"}));
}

TEST_F(OnboardingScreensTest, HoldingSpaceOnACardShrinksItAndReleasingPressesIt) {
    show();
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Tab);
    QQuickItem* card = find("childRoleCard");
    ASSERT_EQ(focusedName(window), "childRoleCard");
    // The key is held down without release: the card shows as pressed, but no role is chosen until
    // the key is released.
    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_TRUE(card->property("isPressed").toBool());
    EXPECT_DOUBLE_EQ(card->scale(), 0.98);
    EXPECT_EQ(manager.currentRole(), Role::Unset);
    QTest::keyRelease(&window, Qt::Key_Space);
    EXPECT_EQ(manager.currentRole(), Role::Child);
}

TEST_F(OnboardingScreensTest, BackFromTheKeyboardReturnsToTheRoleChoice) {
    show();
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Space);
    ASSERT_TRUE(find("countrySelectionView"));
    // One Backtab from where focus rests on the new region screen reaches the back button.
    QTest::keyClick(&window, Qt::Key_Backtab);
    ASSERT_EQ(focusedName(window), "backButton");
    QTest::keyClick(&window, Qt::Key_Space);
    EXPECT_FALSE(find("countrySelectionView"));
    EXPECT_FALSE(manager.pendingParentSelection());
    QTest::keyClick(&window, Qt::Key_Tab);
    // After Back, focus can again reach the role cards, starting with the parent card.
    EXPECT_EQ(focusedName(window), "parentRoleCard");
}

// The expected colours of one scheme, with separate shadows for a role card, the selected region
// card and an unselected region card.
struct SchemeCase {
    const char* name;
    bool dark;
    QColor primaryText, secondaryText, surface, roleShadow, selectedRegionShadow, otherRegionShadow;
};

TEST_F(OnboardingScreensTest, CardsTakeTheSurfacesAndShadowsOfTheColourScheme) {
    const QColor black(0, 0, 0);
    const auto shadow = [&](double opacity) {
        QColor c = black;
        c.setAlphaF(opacity);
        return c;
    };
    // The light shadows are black at alpha 0.08 for role cards, 0.016 for the selected region and
    // 0.008 for the others, while dark mode has no shadow.
    const SchemeCase cases[] = {
        {"light: white cards with light shadows", false, QColor(0x1C, 0x1C, 0x1E), QColor(0x6C, 0x6C, 0x70),
         QColor(Qt::white), shadow(0.08), shadow(0.08 * 0.2), shadow(0.08 * 0.1)},
        {"dark: dark cards without shadows", true, QColor(Qt::white), QColor(0x8E, 0x8E, 0x93),
         QColor(0x1C, 0x1C, 0x1E), QColor(Qt::transparent), QColor(Qt::transparent), QColor(Qt::transparent)},
    };
    // The alpha tolerance of 0.003 is below the 0.008 gap between the two region shadows, so
    // swapping them fails; the colour channels allow 0.01.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01 &&
               std::abs(a.blueF() - b.blueF()) < 0.01 && std::abs(a.alphaF() - b.alphaF()) < 0.003;
    };
    // A missing item gives an invalid QColor, which fails the comparison instead of dereferencing
    // null.
    const auto colour = [](QQuickItem* item) { return item ? item->property("color").value<QColor>() : QColor(); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's screen, with its Theme binding, is destroyed before the next screen
        // is made, so find sees only the new screen's items.
        screen.reset();
        show(390, 844, c.dark);
        EXPECT_EQ(colour(find("welcomeTitle")), c.primaryText);
        EXPECT_EQ(colour(find("welcomeSubtitle")), c.secondaryText);
        EXPECT_EQ(colour(findInside("parentRoleCard", "roleCardTitle")), c.primaryText);
        EXPECT_EQ(colour(findInside("childRoleCard", "cardSurface")), c.surface);
        EXPECT_TRUE(near(colour(findInside("childRoleCard", "cardShadow")), c.roleShadow));

        tap("parentRoleCard");
        EXPECT_EQ(colour(find("regionTitle")), c.primaryText);
        EXPECT_EQ(colour(findInside("regionCard_australia", "cardSurface")), c.surface);
        EXPECT_EQ(colour(findInside("regionCard_australia", "regionName")), c.primaryText);
        EXPECT_TRUE(near(colour(findInside("regionCard_australia", "cardShadow")), c.selectedRegionShadow));
        EXPECT_TRUE(near(colour(findInside("regionCard_singapore", "cardShadow")), c.otherRegionShadow));
        // Back returns to the role screen so that the next case starts from a clean state.
        tap("backButton");
    }
}

TEST_F(OnboardingScreensTest, NarrowWindowsWrapTheTitlesInsideTheWindow) {
    show(320, 568);
    for (const char* name : {"welcomeTitle", "welcomeSubtitle", "rolePrompt", "permanenceText"}) {
        SCOPED_TRACE(name);
        QQuickItem* text = find(name);
        ASSERT_TRUE(text);
        const QPointF left = text->mapToScene({0, 0});
        EXPECT_GE(left.x(), 0);
        // The wider of the item width and the laid-out text width must fit, with half a point
        // allowed for rounding at the 320 edge.
        EXPECT_LE(left.x() + std::max(text->width(), text->property("contentWidth").toReal()), 320.5);
    }
    tap("parentRoleCard");
    for (const char* name : {"regionTitle", "regionSubtitle"}) {
        SCOPED_TRACE(name);
        QQuickItem* text = find(name);
        ASSERT_TRUE(text);
        const QPointF left = text->mapToScene({0, 0});
        EXPECT_GE(left.x(), 0);
        EXPECT_LE(left.x() + std::max(text->width(), text->property("contentWidth").toReal()), 320.5);
    }
}

TEST_F(OnboardingScreensTest, WideWindowsKeepTheContentToSixHundredPointsCentred) {
    show(1024, 768);
    QQuickItem* holder = find("adaptiveContentHolder");
    ASSERT_TRUE(holder);
    EXPECT_DOUBLE_EQ(holder->width(), 600);
    // The content is held to 600 points and centred: (1024 - 600) / 2 = 212.
    EXPECT_DOUBLE_EQ(holder->mapToScene({0, 0}).x(), 212);
}

TEST_F(OnboardingScreensTest, CompactWindowsUseTheFullWidth) {
    show(390, 844);
    QQuickItem* holder = find("adaptiveContentHolder");
    ASSERT_TRUE(holder);
    // At 390 points, which is below 600, the holder takes the whole window width.
    EXPECT_DOUBLE_EQ(holder->width(), 390);
}

}  // namespace
}  // namespace norvanta::app
