// TextInk.overhang keeps what it laid out for the texts measured last (a list's rows are made anew
// with the same texts): what it answers from there is what the measure gives for that text, font
// and wrapping, never what it gave another font or wrapping of the same text.

#include "app/ui/TextInk.h"

#include <QFont>
#include <QString>
#include <QVariantMap>

#include <gtest/gtest.h>

namespace norvanta::app {
namespace {

QFont font(int pixelSize, QFont::Weight weight) {
    QFont f(QStringLiteral("Inter"));
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

// The overhang as the measure itself gives it, without any shortcut.
QVariantMap measured(const QString& text, const QFont& f, bool wraps) {
    const TextInkExtent extent = textInk(text, f, wraps);
    return {{QStringLiteral("above"), extent.above}, {QStringLiteral("below"), extent.below},
            {QStringLiteral("before"), extent.before}, {QStringLiteral("after"), extent.after}};
}

std::string sides(const QVariantMap& overhang) {
    std::string said;
    for (const char* side : {"above", "below", "before", "after"}) {
        said += std::string(side) + " " + std::to_string(overhang.value(QLatin1String(side)).toDouble()) + "; ";
    }
    return said;
}

// A text measured before is answered as measured for its font and wrapping, not for another's.
TEST(TextInk, AMeasuredTextIsAnsweredForItsOwnFontAndWrapping) {
    const QString stacked = QStringLiteral("e") + QString(40, QChar(0x0301)) + QStringLiteral(".example");
    const QString mixed = QStringLiteral("\u0E01\u0E34\u0E4Ak\u0301x f\u0E33");
    const TextInk ink;
    struct Ask {
        QString text;
        QFont font;
        bool wraps;
    };
    const Ask asks[] = {{stacked, font(15, QFont::Medium), false}, {stacked, font(30, QFont::Medium), false},
                        {stacked, font(15, QFont::Bold), false},   {mixed, font(15, QFont::Medium), false},
                        {mixed, font(15, QFont::Medium), true},    {mixed, font(40, QFont::Normal), true}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const Ask& ask : asks) {
            const QVariantMap answered = ink.overhang(ask.text, ask.font, ask.wraps);
            const QVariantMap real = measured(ask.text, ask.font, ask.wraps);
            for (const char* side : {"above", "below", "before", "after"}) {
                EXPECT_EQ(answered.value(QLatin1String(side)).toDouble(), real.value(QLatin1String(side)).toDouble())
                    << "pass " << pass << ", " << side << " at " << ask.font.pixelSize() << " px"
                    << (ask.wraps ? ", wrapping" : "") << ": measured " << sides(real);
            }
            EXPECT_EQ(answered.value(QStringLiteral("lineHeight")).toDouble(), textInk(ask.text, ask.font, ask.wraps).lineHeight);
        }
    }
    // The asks differ where a cache that mixed them up would show it.
    EXPECT_GT(ink.overhang(stacked, font(30, QFont::Medium), false).value(QStringLiteral("lineHeight")).toDouble(),
              ink.overhang(stacked, font(15, QFont::Medium), false).value(QStringLiteral("lineHeight")).toDouble());
    EXPECT_NE(sides(ink.overhang(mixed, font(15, QFont::Medium), true)), sides(ink.overhang(mixed, font(15, QFont::Medium), false)))
        << "wrapping, any character may start or end a line";
}

}  // namespace
}  // namespace norvanta::app
