// The shared pieces offscreen: what each draws for its inputs.

#include "app/QmlModule.h"
#include "app/ui/VectorImage.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QSignalSpy>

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

// A presenter makes its dimming and container (and any item of its own) only when first
// presented; that first presentation must still start below the screen and slide up (or, without
// motion, show at once).
TEST_F(SharedPiecesTest, ASheetIsMadeAtItsFirstPresentationAndSlidesInFromBelow) {
    struct Case {
        const char* name;
        bool animated;
        double yRightAfter;
    };
    for (const Case& c :
         {Case{"with motion: still below, moving up", true, 844}, Case{"without motion: up at once", false, 0}}) {
        SCOPED_TRACE(c.name);
        auto screen = make(QByteArray("Item { width: 390; height: 844\n"
                                      "  SheetPresenter { objectName: \"presenter\"; animated: ") +
                           (c.animated ? "true" : "false") +
                           "\n    sheet: Component { Rectangle { objectName: \"sheetBody\" } } } }");
        ASSERT_TRUE(screen);
        QQuickItem* presenter = child(screen.get(), "presenter");
        ASSERT_TRUE(presenter);
        EXPECT_FALSE(presenter->findChild<QQuickItem*>(QStringLiteral("sheetContainer")))
            << "made before it was ever presented";
        // A screen holds several presenters, most never used: a closed one holds no item of its own.
        EXPECT_TRUE(presenter->childItems().isEmpty()) << "a presenter never presented holds items";

        presenter->setProperty("presented", true);
        auto* container = presenter->findChild<QQuickItem*>(QStringLiteral("sheetContainer"));
        ASSERT_TRUE(container);
        EXPECT_DOUBLE_EQ(container->y(), c.yRightAfter);
        EXPECT_TRUE(container->findChild<QQuickItem*>(QStringLiteral("sheetBody")));
        EXPECT_TRUE(presenter->property("sheetItem").value<QQuickItem*>());
    }
}

// The readable-width container is as tall as its content at every step: it grows with a growing
// child and shrinks with a shrinking one, also when the child moves down or a second one ends lower.
TEST_F(SharedPiecesTest, AnAdaptiveContentFollowsItsContentAsItGrowsAndShrinks) {
    auto content = make("AdaptiveContent { width: 390\n"
                        "  Rectangle { objectName: \"first\"; width: 100; height: 300 }\n"
                        "  Rectangle { objectName: \"second\"; width: 100; height: 0 } }");
    ASSERT_TRUE(content);
    QQuickItem* holder = child(content.get(), "adaptiveContentHolder");
    ASSERT_TRUE(holder);
    QQuickItem* first = child(holder, "first");
    QQuickItem* second = child(holder, "second");
    ASSERT_TRUE(first && second);
    EXPECT_DOUBLE_EQ(content->implicitHeight(), 300);
    struct Step {
        const char* name;
        double firstY, firstHeight, secondY, secondHeight;
        double expected;
    };
    const Step steps[] = {
        {"the child shrinks", 0, 120, 0, 0, 120},
        {"the child grows", 0, 500, 0, 0, 500},
        {"the child shrinks to nothing", 0, 0, 0, 0, 0},
        {"the child moves down", 40, 80, 0, 0, 120},
        {"a second child ends lower", 40, 80, 100, 200, 300},
        {"the second child shrinks below the first", 40, 80, 10, 20, 120},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        first->setY(step.firstY);
        first->setHeight(step.firstHeight);
        second->setY(step.secondY);
        second->setHeight(step.secondHeight);
        EXPECT_DOUBLE_EQ(content->implicitHeight(), step.expected);
    }
}

TEST_F(SharedPiecesTest, NoFontJoinsTheDatabaseOnceTheModuleFontsAreAdded) {
    addModuleFonts();
    QSignalSpy added(qGuiApp, &QGuiApplication::fontDatabaseChanged);
    auto icon = make("SymbolIcon { name: \"lock.fill\"; size: 20 }");
    ASSERT_TRUE(icon);
    EXPECT_EQ(added.count(), 0) << "a font joined the database after the screens were made, so every window "
                                   "drops its font caches and lays out all its text again";
}

// Qt Quick measures the default font as it makes its first text; were it another face than the
// screens', that face would load at every start for nothing.
TEST_F(SharedPiecesTest, ATextThatNamesNoFaceIsInTheScreensFace) {
    addModuleFonts();
    auto text = make("Text { text: \"Norvanta\" }");
    ASSERT_TRUE(text);
    const QFont font = text->property("font").value<QFont>();
    EXPECT_EQ(font.family().toStdString(), "Inter");
    EXPECT_EQ(QFontInfo(font).family().toStdString(), "Inter") << "the face is installed and is the one used";
}

TEST_F(SharedPiecesTest, ASymbolDrawsItsGlyphFromTheIconFont) {
    auto icon = make("SymbolIcon { name: \"lock.fill\"; size: 20 }");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->property("text").toString(), QString(QChar(0xe897)));
    // The bundled font under its own name, so that no system copy of the icon font stands in for it.
    EXPECT_EQ(icon->property("font").value<QFont>().family(), QStringLiteral("Norvanta Symbols"));
}

TEST_F(SharedPiecesTest, AVectorPictureIsReadFromTheModuleAndAMissingOneDrawsNothing) {
    auto logo = make("VectorImage { width: 100; height: 100; source: \"NorvantaLogo.svg\" }");
    ASSERT_TRUE(logo);
    EXPECT_TRUE(logo->property("ready").toBool());

    // Drawn: the round logo covers the centre of the item and leaves its corners clear.
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        static_cast<VectorImage*>(logo.get())->paint(&painter);
    }
    EXPECT_EQ(qAlpha(canvas.pixel(50, 50)), 255);
    EXPECT_EQ(qAlpha(canvas.pixel(1, 1)), 0);

    auto missing = make("VectorImage { width: 100; height: 100; source: \"NoSuchPicture.svg\" }");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->property("ready").toBool());
}

struct PlacementCase {
    QSizeF picture, item;
    bool crop;
    QRectF expected;
};

TEST(VectorImagePlacement, FitsWholeOrCoversCentred) {
    const PlacementCase cases[] = {
        {{100, 100}, {50, 50}, false, {0, 0, 50, 50}},
        {{200, 100}, {100, 100}, false, {0, 25, 100, 50}},   // wide picture, whole: bands above and below
        {{200, 100}, {100, 100}, true, {-50, 0, 200, 100}},  // wide picture, covering: sides cut off
        {{100, 200}, {100, 100}, true, {0, -50, 100, 200}},  // tall picture, covering: top and bottom cut off
        {{100, 200}, {100, 100}, false, {25, 0, 50, 100}},
        {{0, 0}, {100, 100}, true, {}},  // an empty picture goes nowhere
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VectorImage::placement(c.picture, c.item, c.crop), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.item.width() << "x" << c.item.height()
            << (c.crop ? " cropped" : " whole");
    }
}

}  // namespace
}  // namespace norvanta::app
