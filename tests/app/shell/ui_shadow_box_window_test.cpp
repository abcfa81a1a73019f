// A ShadowBox shown in a real window: the shadow a card casts looks as it always has, and a card as
// tall as a long list costs no more to shadow than a small one.

#include "app/ui/ShadowBox.h"
#include "app/ui/Colors.h"
#include "ImageDifference.h"

#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdlib>

namespace norvanta::app {
namespace {

// Where a window of this size draws the fixture's shadow.
constexpr int kWindowWidth = 300;
constexpr int kWindowHeight = 200;
constexpr QPointF kCardAt(50, 50);

const QString kFixture = QStringLiteral(NORVANTA_SOURCE_DIR "/tests/app/shell/fixtures/card_shadow_200x100.png");

// A window with nothing in it but one card's shadow (the card's own look: colour, blur, drop,
// corners), placed the way Shadow.qml places it around its source.
struct ShadowWindow {
    QQuickWindow window;
    ShadowBox* box = nullptr;

    explicit ShadowWindow(QSizeF card) {
        window.setColor(Qt::white);
        window.resize(kWindowWidth, kWindowHeight);
        box = new ShadowBox(window.contentItem());
        box->setColor(palette::cardShadow());
        box->setRadius(12);
        box->setOffsetY(4);
        box->setCornerRadius(16);
        place(card);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void place(QSizeF card) {
        const qreal m = box->margin();
        box->setPosition(kCardAt - QPointF(m, m));
        box->setSize(card + QSizeF(2 * m, 2 * m));
    }
    // Draws a frame now, with every change made so far.
    QImage frame() { return window.grabWindow().convertToFormat(QImage::Format_ARGB32_Premultiplied); }
};

// Bytes the process holds on its heap, the large blocks that live in mappings of their own included.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The fixture is the window as the shadow was first drawn: one image of the whole item, painted.
// Corners, edges, the drop below and the clear middle must all stay as they were.
TEST(ShadowBoxWindow, ACardsShadowLooksAsItAlwaysHas) {
    ShadowWindow shown(QSizeF(200, 100));
    const QImage frame = shown.frame();
    QImage expected(kFixture);
    ASSERT_FALSE(expected.isNull()) << kFixture.toStdString();
    expected = expected.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(frame.size(), expected.size());
    // The fixture has a shadow worth comparing: darkest just below the card's lower edge, nothing
    // far from it.
    EXPECT_LT(qRed(expected.pixel(150, 152)), 245);
    EXPECT_EQ(expected.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_LE(largestDifference(frame, expected), 1);
}

// Growing the card to the height of a thousand-row list, then back, keeps the shadow right.
TEST(ShadowBoxWindow, AShadowFollowsItsCardThroughATallListAndBack) {
    ShadowWindow shown(QSizeF(200, 100));
    const QImage before = shown.frame();
    shown.place(QSizeF(200, 40000));
    const QImage tall = shown.frame();
    // The lower edge is now far below: the window shows the top corners and the straight sides,
    // the sides the same at every height.
    EXPECT_EQ(tall.copy(0, 0, kWindowWidth, 60), before.copy(0, 0, kWindowWidth, 60));
    for (int y = 100; y < kWindowHeight; ++y)
        EXPECT_EQ(tall.copy(0, y, kWindowWidth, 1), tall.copy(0, 90, kWindowWidth, 1)) << "row " << y;
    EXPECT_LT(qRed(tall.pixel(45, 150)), 255);
    shown.place(QSizeF(200, 100));
    EXPECT_EQ(largestDifference(shown.frame(), before), 0);
}

// A card holding a long list is tens of thousands of pixels tall; its shadow must cost what a small
// card's does, not an image of the whole card (390 x 40,000 px is over 60 MB a copy).
TEST(ShadowBoxWindow, ATallCardsShadowHoldsNoImageOfTheWholeCard) {
    ShadowWindow shown(QSizeF(390, 100));
    shown.frame();
    const std::size_t small = heapInUse();
    shown.place(QSizeF(390, 40000));
    const QImage tall = shown.frame();
    const std::size_t grown = heapInUse() > small ? heapInUse() - small : 0;
    EXPECT_LT(grown, std::size_t{4} << 20) << "the tall shadow holds " << (grown >> 20) << " MB more";
    EXPECT_LT(qRed(tall.pixel(45, 150)), 255);
}

}  // namespace
}  // namespace norvanta::app
