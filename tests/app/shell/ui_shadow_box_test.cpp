// The shadow drawn by ShadowBox: a Gaussian blur (three box blurs) of the shape's silhouette. The
// item blurs only the corners and edges and repeats the straight middle; this checks the result
// against the whole silhouette blurred pixel by pixel, and that equal shadows are made once.

#include "app/ui/ShadowBox.h"
#include "ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace norvanta::app {
namespace {

struct Shadow {
    qreal width, height, radius, offsetX, offsetY, cornerRadius;
    QColor color;
};

std::unique_ptr<ShadowBox> makeBox(const Shadow& s) {
    auto box = std::make_unique<ShadowBox>();
    box->setRadius(s.radius);
    box->setOffsetX(s.offsetX);
    box->setOffsetY(s.offsetY);
    box->setCornerRadius(s.cornerRadius);
    box->setColor(s.color);
    box->setSize(QSizeF(s.width + 2 * box->margin(), s.height + 2 * box->margin()));
    return box;
}

QImage painted(ShadowBox& box) {
    QImage image(static_cast<int>(std::ceil(box.width())), static_cast<int>(std::ceil(box.height())),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    box.paint(&painter);
    return image;
}

// The plain way: silhouette of the whole item, three box blurs over every pixel, then coloured.
QImage reference(const ShadowBox& box) {
    const int w = static_cast<int>(std::ceil(box.width()));
    const int h = static_cast<int>(std::ceil(box.height()));
    const qreal m = box.margin();
    const QRectF shape(m + box.offsetX(), m + box.offsetY(), box.width() - 2 * m, box.height() - 2 * m);
    QImage silhouette(w, h, QImage::Format_ARGB32_Premultiplied);
    silhouette.fill(Qt::transparent);
    {
        QPainter p(&silhouette);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal corner = std::min(box.cornerRadius(), std::min(shape.width(), shape.height()) / 2);
        QPainterPath path;
        path.addRoundedRect(shape, corner, corner);
        p.fillPath(path, Qt::white);
    }
    std::vector<double> a(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) a[static_cast<std::size_t>(y * w + x)] = qAlpha(silhouette.pixel(x, y)) / 255.0;
    const double sigma = box.radius() / 2.0;
    const int r = static_cast<int>(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0));
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0 : a[static_cast<std::size_t>(y * w + x)];
    };
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<double> next(a.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -r; k <= r; ++k) sum += at(x + k, y);
                next[static_cast<std::size_t>(y * w + x)] = sum / (2 * r + 1);
            }
        a = next;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double sum = 0;
                for (int k = -r; k <= r; ++k) sum += at(x, y + k);
                next[static_cast<std::size_t>(y * w + x)] = sum / (2 * r + 1);
            }
        a = next;
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    const QColor c = box.color();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int alpha = std::clamp(static_cast<int>(std::lround(at(x, y) * c.alphaF() * 255.0)), 0, 255);
            out.setPixel(x, y, qPremultiply(qRgba(c.red(), c.green(), c.blue(), alpha)));
        }
    return out;
}

TEST(ShadowBox, MatchesTheWholeSilhouetteBlurredPixelByPixel) {
    const Shadow cases[] = {
        {350, 120, 15, 0, 8, 16, QColor(0, 0, 0, 26)},         // a card: long straight edges
        {100, 100, 20, 0, 10, 50, QColor(0, 122, 255, 77)},    // a circle: nothing straight to repeat
        {56, 56, 10, 0, 5, 28, QColor(52, 199, 89, 77)},       // a small circle
        {300.5, 44.25, 8, 3, -4, 12, QColor(255, 0, 0, 128)},  // fractional size, offsets both ways
        {390, 60, 4, 0, 2, 0, QColor(0, 0, 0, 255)},           // square corners, opaque
        {200, 500, 30, 0, 0, 20, QColor(10, 20, 30, 200)},     // tall, wide blur
    };
    for (const Shadow& shadow : cases) {
        auto box = makeBox(shadow);
        const QImage expected = reference(*box);
        const QImage actual = painted(*box);
        ASSERT_EQ(actual.size(), expected.size());
        EXPECT_LE(largestDifference(actual, expected), 1)
            << shadow.width << "x" << shadow.height << " radius " << shadow.radius << " corner " << shadow.cornerRadius;
    }
}

// Shadows are kept and shared once made; a change of any input must never show a kept one.
TEST(ShadowBox, AChangedShadowIsDrawnAnewNotTakenFromWhatWasKept) {
    const Shadow card{340, 110, 15, 0, 8, 16, QColor(0, 0, 0, 26)};
    auto box = makeBox(card);
    auto twin = makeBox(card);
    const QImage before = painted(*box);
    EXPECT_EQ(painted(*twin), before);

    box->setColor(QColor(0, 0, 0, 52));
    EXPECT_NE(painted(*box), before);
    EXPECT_LE(largestDifference(painted(*box), reference(*box)), 1);

    box->setSize(QSizeF(box->width() - 40, box->height()));
    EXPECT_LE(largestDifference(painted(*box), reference(*box)), 1);

    twin->setCornerRadius(40);
    EXPECT_LE(largestDifference(painted(*twin), reference(*twin)), 1);
    twin->setOffsetY(-6);
    twin->setSize(QSizeF(340 + 2 * twin->margin(), 110 + 2 * twin->margin()));
    EXPECT_LE(largestDifference(painted(*twin), reference(*twin)), 1);
}

}  // namespace
}  // namespace norvanta::app
