#pragma once

#include <QCache>
#include <QFont>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace norvanta::app {

// Where the glyphs of a text, laid out on one line in `font`, draw: their ink, as the font's
// tight bounding boxes of the shaped glyphs (fallback faces included), against the line box a Text
// gives them. Scripts that stack marks (Tibetan, Thai, a letter under a tower of accents) draw far
// above and below the ascent and descent their face declares; a text that grows its box by that
// much keeps its ink inside it and off its neighbours.
struct TextInkExtent {
    QRectF ink;         // relative to the line box's top left; empty when nothing draws
    qreal lineHeight = 0;
    qreal above = 0;    // how far the ink reaches above the line box (0 when it does not)
    qreal below = 0;    // how far it reaches below it
    qreal before = 0;   // how far a character's ink reaches before its own advance, to the left
    qreal after = 0;    // and after it, to the right: what a line that starts or ends with it
                        // draws past its line (of a text that `wraps`, any character; else the
                        // first and the last)
};
TextInkExtent textInk(const QString& text, const QFont& font, bool wraps = false);

// For QML: `TextInk.overhang(text, font, wraps)` gives `{above, below, before, after}` (PlainText pads by
// them) and `lineHeight`, all 0 for printable ASCII, which overhangs nothing, and kept for the last
// texts measured;
// `TextInk.inkRect(text, font)` the ink relative to the line box (InitialText fits it).
class TextInk : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QVariantMap overhang(const QString& text, const QFont& font, bool wraps) const;
    Q_INVOKABLE QRectF inkRect(const QString& text, const QFont& font) const { return textInk(text, font).ink; }

private:
    // By the font's key, whether it wraps and the text; a few hundred rows' worth.
    static constexpr qsizetype measuredKept = 512;
    mutable QCache<QString, QVariantMap> measured_{measuredKept};
};

}  // namespace norvanta::app
