/*
 * Checks the icon symbols from two sides. Every name in the generated names file must have a glyph
 * that the bundled icon font draws, and every table entry must be one of those names. Names that
 * layouts bind as literals are checked against the same lookup. An empty name must stay silent,
 * while an unknown one is logged only once. The spring easing curve must track the spring's
 * position over time.
 */
#include "ShellTestSupport.h"
#include "app/ui/Motion.h"
#include "app/ui/Symbols.h"
#include "doubles/LogCapture.h"

#include <QFile>
#include <QRegularExpression>
#include <QFont>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace norvanta::app {
namespace {

// One name per trimmed line, with blank lines skipped; the set drops repeats. A failed open marks
// the test failed and the read still goes on.
std::set<std::string> namesOnScreens() {
    QFile file(QStringLiteral(NORVANTA_SYMBOL_NAMES_FILE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    std::set<std::string> names;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty()) names.insert(line.toStdString());
    }
    return names;
}

TEST(Symbols, EveryNameTheScreensUseHasAGlyphThatTheBundledFontDraws) {
    const QString family = Symbols::fontFamily();
    ASSERT_FALSE(family.isEmpty()) << "the icon font is not in the module's resources";
    // Comparing the resolved family with the bundled one catches a system font standing in for it.
    const QRawFont font = QRawFont::fromFont(QFont(family));
    ASSERT_TRUE(font.isValid());
    ASSERT_EQ(font.familyName(), family);

    const auto names = namesOnScreens();
    // The lower bound keeps an empty or cut-short names file from passing the loops below without
    // checking anything.
    ASSERT_GT(names.size(), 60u);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const auto glyph = symbolGlyph(name);
        ASSERT_TRUE(glyph.has_value());
        EXPECT_TRUE(font.supportsCharacter(glyph->codePoint));
    }
    // Nothing in the table that no screen uses.
    for (const auto& entry : symbolTable()) EXPECT_TRUE(names.count(std::string(entry.name))) << entry.name;
}

// Every symbol a screen of this source tree names in its layout (`name:`, `symbol:` or `icon:`
// bound to a literal) is one the table draws; an unknown one would show as an empty space.
TEST(Symbols, EverySymbolTheLayoutsNameIsInTheTable) {
    // The first pattern takes everything after the colon to the end of the line. The second then
    // picks each quoted lowercase dotted name out of it, so `icon: on ? "lock.fill" : "globe"`
    // yields both names.
    const QRegularExpression binding(QStringLiteral(R"(\b(?:name|symbol|icon)\s*:(.*)$)"));
    const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
    int found = 0;
    for (const auto& [fileName, layout] : test::layoutSources()) {
        const QStringList lines = layout.split(QLatin1Char('\n'));
        // Lines count from 1 so that the failure message names the same line an editor shows.
        for (int line = 1; line <= lines.size(); ++line) {
            const auto match = binding.match(lines.at(line - 1));
            if (!match.hasMatch()) continue;
            for (auto names = literal.globalMatch(match.captured(1)); names.hasNext();) {
                const std::string name = names.next().captured(1).toStdString();
                ++found;
                EXPECT_TRUE(symbolGlyph(name).has_value()) << fileName.toStdString() << ":" << line << " names " << name;
            }
        }
    }
    // A floor on matches, so that layout sources the patterns no longer fit fail here instead of
    // passing with nothing checked.
    EXPECT_GT(found, 10);
}

TEST(Symbols, AnUnknownNameDrawsNothing) {
    Symbols symbols;
    EXPECT_TRUE(symbols.glyph(QStringLiteral("no.such.symbol")).isEmpty());
    EXPECT_EQ(symbols.glyph(QStringLiteral("globe")), QString(QChar(0xe894)));
    EXPECT_EQ(symbols.rotation(QStringLiteral("chevron.right.circle.fill")), -90);
}

// Controls whose symbol is optional ask for the empty name when they have none: that is no fault
// to log, while a misspelt name is, once.
TEST(Symbols, AnEmptyNameDrawsNothingSilentlyWhileAnUnknownOneIsLoggedOnce) {
    Symbols symbols;
    platform::LogCapture log;
    // A null QString and an empty literal must both count as the empty name.
    EXPECT_TRUE(symbols.glyph(QString()).isEmpty());
    EXPECT_TRUE(symbols.glyph(QStringLiteral("")).isEmpty());
    EXPECT_EQ(symbols.rotation(QString()), 0);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Asking twice for the same misspelt name must still leave exactly one log line.
    EXPECT_TRUE(symbols.glyph(QStringLiteral("misspelt.symbol")).isEmpty());
    EXPECT_TRUE(symbols.glyph(QStringLiteral("misspelt.symbol")).isEmpty());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("no glyph for symbol: misspelt.symbol"));
}

TEST(Motion, ASpringCurveSettlesAtItsTargetWithTheOvershootOfItsDamping) {
    struct SpringCase {
        const char* name;
        double response, damping, overshoot;
    };
    const SpringCase cases[] = {
        {"gentle", 0.6, 0.8, 0.0152},  // exp(-pi * 0.8 / 0.6)
        {"snappy", 0.3, 0.7, 0.0460},  // exp(-pi * 0.7 / sqrt(1 - 0.49))
        {"critical", 0.5, 1.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QEasingCurve curve = Motion::springCurve(c.response, c.damping);
        EXPECT_NEAR(curve.valueForProgress(0.0), 0.0, 1e-9);
        EXPECT_NEAR(curve.valueForProgress(1.0), 1.0, 1e-9);
        double peak = 0;
        // Samples progress at 401 evenly spaced points; the 0.006 tolerance below allows for a
        // peak that falls between samples.
        for (int i = 0; i <= 400; ++i) peak = std::max(peak, curve.valueForProgress(i / 400.0));
        EXPECT_NEAR(peak - 1.0, c.overshoot, 0.006);
        // Progress p on the curve stands for time p × settle time, so at 0.3 of the "gentle"
        // spring it is compared with the position at about 0.25 s.
        const double duration = Motion::springSettleTime(c.response, c.damping);
        for (double progress : {0.03, 0.12, 0.3, 0.45, 0.6, 0.85}) {
            SCOPED_TRACE(progress);
            EXPECT_NEAR(curve.valueForProgress(progress),
                        Motion::springPosition(c.response, c.damping, progress * duration), 0.01);
        }
        // Response is the period: half of it in, the spring has covered most of the way.
        EXPECT_GT(Motion::springPosition(c.response, c.damping, c.response / 2), 0.75);
    }
    // The "gentle" spring (response 0.6, damping 0.8) settles in about 0.825 s.
    EXPECT_NEAR(Motion::springSettleTime(0.6, 0.8), 0.825, 0.01);
}

}  // namespace
}  // namespace norvanta::app
