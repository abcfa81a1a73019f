// The onboarding screens offscreen: made as the entry makes them, operated by touch, and checked
// by what they show and what they store.

#include "ShellTestSupport.h"

#include "app/QmlModule.h"
#include "app/RoleManager.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace norvanta::app {
namespace {

using Role = RoleManager::DeviceRole;

class OnboardingScreensTest : public test::DefaultsFixture {
protected:
    void show(int width = 390, int height = 844) {
        addModuleImportPath(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Norvanta\nRoleSelectionView { animated: false }\n",
                          moduleFileUrl(QStringLiteral("onboarding-test.qml")));
        screen.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
        ASSERT_TRUE(screen) << component.errorString().toStdString();
        screen->setProperty("roleManager", QVariant::fromValue(&manager));
        component.completeCreate();
        screen->setParentItem(window.contentItem());
        screen->setSize(QSizeF(width, height));
        window.resize(width, height);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Searches the visual tree, where the screen's items are wherever they were made.
    QQuickItem* find(const char* name) const { return findIn(window.contentItem(), QLatin1String(name)); }
    static QQuickItem* findIn(QQuickItem* item, QLatin1String name) {
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findIn(child, name)) return found;
        }
        return nullptr;
    }

    QPoint centreOf(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    void tap(const char* name) {
        QQuickItem* item = find(name);
        ASSERT_TRUE(item) << name;
        ASSERT_TRUE(item->isVisible()) << name;
        QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(item));
    }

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
    EXPECT_EQ(find("childRoleCard")->property("subtitle").toString(),
              "This device will be monitored by a parent");
    EXPECT_EQ(find("permanenceText")->property("text").toString(),
              "This choice is permanent. To change it, you'll need to reinstall the app.");
    // The parent card sits above the child card.
    EXPECT_LT(find("parentRoleCard")->mapToScene({0, 0}).y(), find("childRoleCard")->mapToScene({0, 0}).y());
    EXPECT_FALSE(find("countrySelectionView"));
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
    EXPECT_FALSE(find("roleScroll")->isVisible());
    EXPECT_EQ(find("regionTitle")->property("text").toString(), "Select Your Region");
    EXPECT_TRUE(find("regionCard_australia")->property("isSelected").toBool());

    tap("regionCard_newzealand");
    EXPECT_TRUE(find("regionCard_newzealand")->property("isSelected").toBool());
    EXPECT_FALSE(find("regionCard_australia")->property("isSelected").toBool());
    EXPECT_EQ(find("regionCard_newzealand")->property("displayName").toString(), "New Zealand");
    tap("regionCard_newzealand");  // tapping the selected card keeps it selected
    EXPECT_TRUE(find("regionCard_newzealand")->property("isSelected").toBool());
    EXPECT_TRUE(store.writes.empty());

    tap("continueTouch");
    EXPECT_EQ(manager.currentRole(), Role::Parent);
    EXPECT_FALSE(manager.pendingParentSelection());
    EXPECT_EQ(store.writes, (std::vector<std::string>{"set com.norvanta.region=newzealand",
                                                      "set com.norvanta.deviceRole=parent"}));
}

TEST_F(OnboardingScreensTest, BackReturnsToTheRoleChoiceAndForgetsTheRegionScreen) {
    show();
    tap("parentRoleCard");
    tap("regionCard_singapore");
    tap("backTouch");
    EXPECT_FALSE(manager.pendingParentSelection());
    EXPECT_FALSE(find("countrySelectionView"));
    EXPECT_TRUE(find("roleScroll")->isVisible());
    EXPECT_TRUE(store.writes.empty());

    tap("parentRoleCard");
    EXPECT_TRUE(find("regionCard_australia")->property("isSelected").toBool());
    EXPECT_FALSE(find("regionCard_singapore")->property("isSelected").toBool());
}

TEST_F(OnboardingScreensTest, HoldingACardShrinksItUntilTheTouchEnds) {
    show();
    QQuickItem* card = find("childRoleCard");
    ASSERT_TRUE(card);
    QTest::mousePress(&window, Qt::LeftButton, {}, centreOf(card));
    EXPECT_TRUE(card->property("isPressed").toBool());
    EXPECT_DOUBLE_EQ(card->scale(), 0.98);
    // Released away from the card: the tap does not complete, the card still grows back.
    QTest::mouseRelease(&window, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(card->property("isPressed").toBool());
    EXPECT_DOUBLE_EQ(card->scale(), 1.0);
    EXPECT_EQ(manager.currentRole(), Role::Unset);
}

TEST_F(OnboardingScreensTest, WideWindowsKeepTheContentToSixHundredPointsCentred) {
    show(1024, 768);
    QQuickItem* holder = find("adaptiveContentHolder");
    ASSERT_TRUE(holder);
    EXPECT_DOUBLE_EQ(holder->width(), 600);
    EXPECT_DOUBLE_EQ(holder->mapToScene({0, 0}).x(), 212);
}

TEST_F(OnboardingScreensTest, CompactWindowsUseTheFullWidth) {
    show(390, 844);
    QQuickItem* holder = find("adaptiveContentHolder");
    ASSERT_TRUE(holder);
    EXPECT_DOUBLE_EQ(holder->width(), 390);
}

}  // namespace
}  // namespace norvanta::app
