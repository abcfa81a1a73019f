/*
 * Checks colorFromHex against a table of inputs, and the palette's named colours against their hex
 * codes. The first test runs each row through colorFromHex and compares all four channels, so the
 * table fixes both the lengths that are read and the value that malformed text yields. The second
 * test checks that each palette accessor equals the colour parsed from its code. It also checks
 * the shadow colour's channels, and that an accessor returns the same object on every call.
 */
#include "app/ui/ColorHex.h"
#include "app/ui/Colors.h"

#include <QString>

#include <gtest/gtest.h>

namespace norvanta::app {
namespace {

struct HexCase {
    const char* name;
    QString text;
    int red, green, blue, alpha;
};

TEST(ColorFromHex, ReadsThreeSixAndEightDigitsAndGivesOpaqueBlackOtherwise) {
    // Worked rows: "F80" doubles each digit to FF 88 00, and "80FF0000" takes its first pair as
    // alpha 0x80. "12G456" reads only "12", which lands in blue. "FF 00 00" also reads only "FF"
    // into blue, and because it is eight characters long, the value's top byte, 00, becomes alpha.
    const HexCase cases[] = {
        {"six digits", "007AFF", 0x00, 0x7A, 0xFF, 255},
        {"leading number sign", "#007AFF", 0x00, 0x7A, 0xFF, 255},
        {"space before, line break after", " 007AFF\n", 0x00, 0x7A, 0xFF, 255},
        {"three digits are doubled", "F80", 0xFF, 0x88, 0x00, 255},
        {"three digits white", "FFF", 255, 255, 255, 255},
        {"lower-case digits", "ff3b30", 0xFF, 0x3B, 0x30, 255},
        {"eight digits put alpha first", "80FF0000", 0xFF, 0x00, 0x00, 0x80},
        {"eight digits with alpha 00 are transparent", "0000FF80", 0x00, 0xFF, 0x80, 0x00},
        {"four digits", "FF00", 0, 0, 0, 255},
        {"five digits", "FF000", 0, 0, 0, 255},
        {"empty", "", 0, 0, 0, 255},
        {"nine digits", "FF00FF00F", 0, 0, 0, 255},
        {"seventeen digits", "FFFFFFFFFFFFFFFFF", 0, 0, 0, 255},
        {"no digit read", "GG0000", 0, 0, 0, 255},
        {"scan stops early", "12G456", 0, 0, 0x12, 255},
        {"trailing sign trimmed too", "#FF0000#", 0xFF, 0, 0, 255},
        {"inner spaces count toward the length", "FF 00 00", 0, 0, 0xFF, 0},
        {"0x prefix counts toward the length", "0xFFFF", 0, 0xFF, 0xFF, 255},
        // A letter with a combining mark is one character: three characters, one digit read.
        {"combining mark", QString::fromUtf8("F\u0301FF"), 0, 0, 0xFF, 255},
    };
    for (const auto& c : cases) {
        // Names the row in any failure, since all rows share one loop.
        SCOPED_TRACE(c.name);
        const QColor color = colorFromHex(c.text);
        EXPECT_EQ(color.red(), c.red);
        EXPECT_EQ(color.green(), c.green);
        EXPECT_EQ(color.blue(), c.blue);
        EXPECT_EQ(color.alpha(), c.alpha);
    }
}

TEST(Colors, NamesTheBrandColours) {
    struct Named {
        const char* name;
        QColor color;
        QString hex;
    };
    const Named named[] = {
        {"brandBlue", palette::brandBlue(), "007AFF"},     {"brandBlueDeep", palette::brandBlueDeep(), "0055D4"},
        {"brandTeal", palette::brandTeal(), "00C9A7"},     {"brandGold", palette::brandGold(), "FFD700"},
        {"brandGreen", palette::brandGreen(), "34C759"},   {"brandOrange", palette::brandOrange(), "FF9500"},
        {"brandRed", palette::brandRed(), "FF3B30"},       {"onlineGreen", palette::onlineGreen(), "34C759"},
        {"neutralGray", palette::neutralGray(), "8E8E93"},
    };
    for (const auto& n : named) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.color, colorFromHex(n.hex));
    }
    // Masking off alpha leaves the RGB bits, so the shadow is black; an alphaF within 0.003 of
    // 0.08 allows alpha 20 or 21 out of 255.
    EXPECT_EQ(palette::cardShadow().rgb() & 0xFFFFFF, 0u);
    EXPECT_NEAR(palette::cardShadow().alphaF(), 0.08, 0.003);
    // Read twice, the same shared colour.
    EXPECT_EQ(&palette::brandBlue(), &palette::brandBlue());
}

}  // namespace
}  // namespace norvanta::app
