// The shared pieces offscreen: what each draws for its inputs.

#include "app/QmlModule.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>

#include <gtest/gtest.h>

#include <memory>

namespace norvanta::app {
namespace {

class SharedPiecesTest : public ::testing::Test {
protected:
    std::unique_ptr<QQuickItem> make(const QByteArray& qml) {
        addModuleImportPath(engine);
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Norvanta\n" + qml, moduleFileUrl(QStringLiteral("pieces-test.qml")));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(item) << component.errorString().toStdString();
        return item;
    }
    static QQuickItem* child(QQuickItem* root, const char* name) {
        for (QQuickItem* item : root->childItems()) {
            if (item->objectName() == QLatin1String(name)) return item;
        }
        return nullptr;
    }
    QQmlEngine engine;
};

TEST_F(SharedPiecesTest, AnOnlineDotHasAHaloAndAnOfflineDotHasNone) {
    auto online = make("OnlineStatusIndicator { isOnline: true; size: 10 }");
    ASSERT_TRUE(online);
    QQuickItem* dot = child(online.get(), "onlineDot");
    QQuickItem* halo = child(online.get(), "onlineHalo");
    EXPECT_DOUBLE_EQ(dot->width(), 10);
    EXPECT_EQ(dot->property("color").value<QColor>(), QColor(0x34, 0xC7, 0x59));
    EXPECT_TRUE(halo->isVisible());
    EXPECT_DOUBLE_EQ(halo->width(), 14);
    EXPECT_DOUBLE_EQ(halo->opacity(), 0.3);
    EXPECT_EQ(halo->property("color").value<QColor>(), QColor(0x34, 0xC7, 0x59));

    online->setProperty("isOnline", false);
    EXPECT_FALSE(halo->isVisible());
    EXPECT_EQ(dot->property("color").value<QColor>(), QColor(0x8E, 0x8E, 0x93));
    EXPECT_DOUBLE_EQ(online->implicitWidth(), 10);
}

TEST_F(SharedPiecesTest, ASpinnerHidesWhenStoppedAndReturnsWhenStarted) {
    auto spinner = make("ActivityIndicator { isAnimating: true; color: \"red\" }");
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    spinner->setProperty("isAnimating", false);
    EXPECT_FALSE(spinner->isVisible());
    spinner->setProperty("isAnimating", true);
    EXPECT_TRUE(spinner->isVisible());

    auto large = make("LargeActivityIndicator { isAnimating: false; text: \"Loading\" }");
    ASSERT_TRUE(large);
    EXPECT_FALSE(large->isVisible());
    EXPECT_GT(large->implicitWidth(), spinner->implicitWidth());
}

TEST_F(SharedPiecesTest, ASymbolDrawsItsGlyphFromTheIconFont) {
    auto icon = make("SymbolIcon { name: \"lock.fill\"; size: 20 }");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("text").toString(), QString(QChar(0xe897)));
    // The bundled font under its own name, so that no system copy of the icon font stands in for it.
    EXPECT_EQ(icon->property("font").value<QFont>().family(), QStringLiteral("Norvanta Symbols"));
}

}  // namespace
}  // namespace norvanta::app
