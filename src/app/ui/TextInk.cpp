#include "app/ui/TextInk.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace norvanta::app {

namespace {

// Printable ASCII in the screens' faces stays inside the line box: no layout needed for the many
// labels of the application's own.
bool plainAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// The ink of `text` laid out alone on one line in `font`, and the line it lies on.
struct LineInk {
    QRectF ink;  // relative to the line's top left, its start at x 0
    QTextLine line;
};
LineInk lineInk(QTextLayout& layout) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) {
        layout.endLayout();
        return {};
    }
    line.setLineWidth(1e6);  // one line, as long as the text
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont face = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF box = face.boundingRect(glyphs[i]);
            if (!box.isEmpty()) ink = ink.isNull() ? box.translated(positions[i]) : ink.united(box.translated(positions[i]));
        }
    }
    // From where the line starts (a right-to-left line stands at the far side of its width).
    ink.translate(-line.naturalTextRect().x(), 0);
    return {ink, line};
}

// A character that only sets the direction of what follows (a mark, an embedding, an isolate):
// it draws nothing, and a domain or an address is led by one.
bool directionOnly(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
}

// How far the ink of a user-perceived character of `text` reaches before and after its own
// advance, of the characters that may start or end a line: any of them in a text that wraps, the
// first and the last in one that does not.
std::pair<qreal, qreal> sidewaysOverhang(const QString& text, const QFont& font, bool wraps) {
    qreal before = 0;
    qreal after = 0;
    QSet<QString> seen;
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype start = 0, end = clusters.toNextBoundary(); end > start;
         start = end, end = clusters.toNextBoundary()) {
        const bool first = start == 0;
        const bool last = end == text.size();
        if (!wraps && !first && !last) continue;
        const QString cluster = text.mid(start, end - start);
        if (std::all_of(cluster.begin(), cluster.end(), directionOnly)) continue;  // no ink to lay out
        if (wraps && seen.contains(cluster)) continue;
        seen.insert(cluster);
        QTextLayout layout(cluster, font);
        const LineInk alone = lineInk(layout);
        if (alone.ink.isNull()) continue;
        if (wraps || first) before = std::max(before, -alone.ink.left());
        if (wraps || last) after = std::max(after, alone.ink.right() - alone.line.naturalTextWidth());
    }
    return {before, after};
}

}  // namespace

TextInkExtent textInk(const QString& text, const QFont& font, bool wraps) {
    TextInkExtent extent;
    if (text.isEmpty()) return extent;
    QTextLayout layout(text, font);
    const LineInk whole = lineInk(layout);
    if (!whole.line.isValid()) return extent;
    extent.ink = whole.ink;
    extent.lineHeight = whole.line.height();
    for (const QGlyphRun& run : whole.line.glyphRuns()) {
        const QRawFont face = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF box = face.boundingRect(glyphs[i]);
            if (box.isEmpty()) continue;
            // Against the glyph's own face: a line holding it is at least that face's ascent and
            // descent tall around its baseline, whatever line the text wraps it onto.
            extent.above = std::max(extent.above, -face.ascent() - box.top());
            extent.below = std::max(extent.below, box.bottom() - face.descent());
        }
    }
    // Past the line box of this one line too (its ascent may be a fallback face's).
    if (!extent.ink.isNull()) {
        extent.above = std::max(extent.above, -extent.ink.top());
        extent.below = std::max(extent.below, extent.ink.bottom() - extent.lineHeight);
    }
    const auto [before, after] = sidewaysOverhang(text, font, wraps);
    extent.above = std::ceil(std::max<qreal>(0, extent.above));
    extent.below = std::ceil(std::max<qreal>(0, extent.below));
    extent.before = std::ceil(std::max<qreal>(0, before));
    extent.after = std::ceil(std::max<qreal>(0, after));
    return extent;
}

QVariantMap TextInk::overhang(const QString& text, const QFont& font, bool wraps) const {
    if (plainAscii(text)) {
        return {{QStringLiteral("above"), 0}, {QStringLiteral("below"), 0}, {QStringLiteral("before"), 0},
                {QStringLiteral("after"), 0}, {QStringLiteral("lineHeight"), 0}};
    }
    // A list's rows are made anew as it scrolls, changes or comes back with its tab, with the same
    // texts: each is laid out once.
    const QString key = font.key() + QChar(wraps ? u'w' : u'n') + text;
    if (const QVariantMap* known = measured_.object(key)) return *known;
    const TextInkExtent extent = textInk(text, font, wraps);
    const QVariantMap found{{QStringLiteral("above"), extent.above}, {QStringLiteral("below"), extent.below},
                            {QStringLiteral("before"), extent.before}, {QStringLiteral("after"), extent.after},
                            {QStringLiteral("lineHeight"), extent.lineHeight}};
    measured_.insert(key, new QVariantMap(found));
    return found;
}

}  // namespace norvanta::app
