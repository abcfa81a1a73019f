// The dashboard's child card keeps its rounded corners: the "Add Device" tile's tint, which reaches
// the card's edge, follows the card's corners, and the focus rings of the card's two controls stay
// inside its rounded outline. In light and dark, with and without a device section below the tile.

#include "FocusRingCheck.h"
#include "QmlHarness.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <string>

namespace norvanta::parent::test {
namespace {

struct CardCase {
    const char* name;
    bool dark;
    bool devices;  // with devices the tile touches only the card's top corner
};
void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }

class ChildCardCornersTest : public ::testing::TestWithParam<CardCase> {
protected:
    void SetUp() override {
        const CardCase& c = GetParam();
        const QString devices = c.devices
            ? QStringLiteral("[{label: 'iPad', iconName: 'iphone', isOnline: true}]")
            : QStringLiteral("[]");
        ASSERT_TRUE(harness.show(
            QStringLiteral("ChildDashboardCard"),
            QStringLiteral("child: ({name: 'Mia', deviceCount: %1, devices: %2}); Component.onCompleted: Theme.dark = %3")
                .arg(c.devices ? 1 : 0)
                .arg(devices, c.dark ? QStringLiteral("true") : QStringLiteral("false"))));
        // A margin around the card, on the screen's own background, shows what is drawn past it.
        harness.window.setColor(c.dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xF2, 0xF2, 0xF7));
        harness.screen->setPosition({20, 20});
        harness.screen->setSize({350, harness.screen->implicitHeight()});
        QCoreApplication::processEvents();
        surface = harness.find("cardSurface");
        ASSERT_TRUE(surface);
    }
    QRectF sceneRect(const QQuickItem* item) const {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    app::test::QmlHarness harness;
    QQuickItem* surface = nullptr;
};

int colourDistance(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The tile's corners mirror the card's left ones (where no tile is): the same pixels outside the
// rounded outline, so no square of tint shows there, while the tile's tint shows inside.
TEST_P(ChildCardCornersTest, TheAddDeviceTileFollowsTheCardsCorners) {
    const QImage shot = harness.window.grabWindow();
    const QRectF card = sceneRect(surface);
    const QRectF tile = sceneRect(harness.find("addDeviceTile"));
    ASSERT_EQ(tile.right(), card.right()) << "the tile stands at the card's trailing edge";
    const auto pixel = [&](qreal x, qreal y) { return shot.pixelColor(QPointF(x, y).toPoint()); };
    const auto mirrored = [&](qreal x, qreal y) { return pixel(card.left() + (card.right() - x) - 1, y); };

    std::vector<qreal> rows = {card.top() + 1.5};
    if (tile.bottom() == card.bottom()) rows.push_back(card.bottom() - 1.5);
    for (const qreal y : rows) {
        const qreal x = card.right() - 1.5;
        EXPECT_LE(colourDistance(pixel(x, y), mirrored(x, y)), 3)
            << "a square corner shows behind the card's rounded one at " << x << "," << y;
    }
    const qreal x = card.right() - 5;
    const qreal y = tile.center().y();
    EXPECT_GE(colourDistance(pixel(x, y), mirrored(x, y)), 8) << "the tile's tint is drawn";
}

TEST_P(ChildCardCornersTest, TheFocusRingsStayInsideTheCardsRoundedOutline) {
    for (const char* control : {"childArea", "addDeviceTile"}) {
        SCOPED_TRACE(control);
        QQuickItem* item = harness.find(control);
        ASSERT_TRUE(item);
        item->forceActiveFocus(Qt::TabFocusReason);
        harness.press(Qt::Key_Shift);
        QQuickItem* ring = nullptr;
        for (QQuickItem* child : item->childItems()) {
            if (child->objectName() == QLatin1String("focusRing") && child->isVisible()) ring = child;
        }
        ASSERT_TRUE(ring) << "no ring shows";
        EXPECT_TRUE(outlineInside(sceneRect(ring), ring->property("radius").toReal(), sceneRect(surface),
                                  surface->property("radius").toReal()));
    }
}

const CardCase cardCases[] = {
    {"LightWithoutDevices", false, false},
    {"DarkWithoutDevices", true, false},
    {"DarkWithDevices", true, true},
};

INSTANTIATE_TEST_SUITE_P(Appearances, ChildCardCornersTest, ::testing::ValuesIn(cardCases),
                         [](const ::testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
