// The spinner's spokes, painted as one item: where each spoke lies, which one leads and how the
// ones behind it fade.

#include "app/ui/SpinnerSpokes.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace norvanta::app {
namespace {

constexpr int spokes = 8;
constexpr qreal spokeWidth = 0.12, spokeLength = 0.3, fade = 0.11;

QImage painted(SpinnerSpokes& item) {
    QImage image(static_cast<int>(item.width()), static_cast<int>(item.height()), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    item.paint(&painter);
    return image;
}

// The middle of spoke `index`, which stands at the top of the circle turned clockwise by
// index / spokes of a turn.
QPoint spokeMiddle(qreal itemWidth, qreal diameter, int index) {
    const qreal angle = index * 2 * std::numbers::pi / spokes;
    const qreal reach = diameter / 2 - diameter * spokeLength / 2;
    return {static_cast<int>(std::floor(itemWidth / 2 + reach * std::sin(angle))),
            static_cast<int>(std::floor(diameter / 2 - reach * std::cos(angle)))};
}

struct SpokesCase {
    qreal width;
    qreal diameter;
    int step;
};

TEST(SpinnerSpokes, TheSpokeAtTheStepLeadsAndEachOneBehindItIsFainter) {
    const SpokesCase cases[] = {
        {60, 60, 0},  {60, 60, 1},      {60, 60, 5},
        {60, 60, 7},  {60, 60, spokes},  // the animation's last value: the turn begins again
        {100, 60, 3},                    // wider than the circle: centred across the item
    };
    for (const auto& c : cases) {
        SpinnerSpokes item;
        item.setSize(QSizeF(c.width, c.diameter));
        item.setCount(spokes);
        item.setDiameter(c.diameter);
        item.setSpokeWidth(spokeWidth);
        item.setSpokeLength(spokeLength);
        item.setFade(fade);
        item.setColor(QColor(200, 40, 0));
        item.setStep(c.step);
        const QImage image = painted(item);
        for (int index = 0; index < spokes; ++index) {
            const int behind = (c.step - index + 2 * spokes) % spokes;
            const QRgb pixel = image.pixel(spokeMiddle(c.width, c.diameter, index));
            EXPECT_NEAR(qAlpha(pixel), 255 * (1 - behind * fade), 3)
                << "width " << c.width << " step " << c.step << " spoke " << index;
            EXPECT_NEAR(qRed(qUnpremultiply(pixel)), 200, 3) << "step " << c.step << " spoke " << index;
        }
        // Nothing at the centre, between the spokes' inner ends.
        EXPECT_EQ(qAlpha(image.pixel(static_cast<int>(c.width / 2), static_cast<int>(c.diameter / 2))), 0);
    }
}

TEST(SpinnerSpokes, AChangeOfStepMovesTheLead) {
    SpinnerSpokes item;
    item.setSize(QSizeF(40, 40));
    item.setCount(spokes);
    item.setDiameter(40);
    item.setSpokeWidth(spokeWidth);
    item.setSpokeLength(spokeLength);
    item.setFade(fade);
    item.setColor(Qt::black);
    const QImage first = painted(item);
    item.setStep(2);
    const QImage second = painted(item);
    EXPECT_NE(first, second);
    EXPECT_EQ(qAlpha(second.pixel(spokeMiddle(40, 40, 2))), 255);
    EXPECT_LT(qAlpha(second.pixel(spokeMiddle(40, 40, 0))), qAlpha(first.pixel(spokeMiddle(40, 40, 0))));
}

}  // namespace
}  // namespace norvanta::app
