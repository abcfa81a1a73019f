#pragma once

// The one sweep of text from outside over the screens: every field of a screen that shows text a
// service, another device or a person sent is given each hostile value (very long, one unbroken
// word, line breaks and every other control or separator, right-to-left, a UUID-length code, an
// IPv6 address, empty, words joined so that no line may break between them, invisible format
// characters, scripts that stack marks, wide characters and emoji, the longest e-mail and domain),
// and the screen is looked at in every window width and in light and dark:
// - every painted text lies inside its box (its nearest card, rounded box or named box, an
//   initial's avatar; across only, when a scroll view between them lets it scroll) and inside the
//   window (across; down too when no scroll view holds it), where "painted" is what the text draws,
//   not its item, which an unwrapped line runs past: its lines and the ink of its glyphs, which a
//   script that stacks marks draws far past its lines; a text's own clip hides nothing here;
// - no painted text runs under a button in its box, and no text's ink over another text in its box;
// - every button lies inside its box and, once scrolled to, inside the window;
// - a name is one line: no line break or other control character reaches it;
// - a code is one line of characters (no line break or other control character reaches it),
//   shown whole, never elided;
// - the screen raises no QML warning (a binding loop, a layout's polish loop) at any look;
// - a right-to-left value stands where an ordinary one does (a text follows its screen's
//   alignment, not its own direction).
// A test lists its fields in a table of OutsideField and calls sweepOutsideText().
//
// Include as "qt/OutsideTextSweep.h" with QmlHarness.h (tests/app/session) on the include path.

#include "QmlHarness.h"
#include "app/QmlModule.h"

#include <QColor>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QRectF>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace norvanta::app::test {

// One hostile value of outside text. The first value of the table is an ordinary name: what a
// right-to-left one is compared with.
struct HostileValue {
    const char* name;
    std::string text;
    bool rightToLeft = false;
};

inline const std::vector<HostileValue>& hostileValues() {
    static const std::vector<HostileValue> all = [] {
        auto words = [](std::size_t count) {
            std::string text;
            while (text.size() < count) text += "Maximilian ";
            return text.substr(0, count);
        };
        std::string lines;
        for (int i = 0; i < 60; ++i) lines += "Mia\nRose\r\nLee\u2028Kim\u2029Ava\tJo\x0B";
        // `count` copies of `piece`, each but the last followed by `joint`.
        auto joined = [](const std::string& piece, const std::string& joint, int count) {
            std::string text;
            for (int i = 0; i < count; ++i) text += (i > 0 ? joint : std::string()) + piece;
            return text;
        };
        // Labels of 63 letters and digits joined by dots, cut to `count` characters and ending in a
        // letter: the longest name a domain may have is 253 characters, an address 254.
        auto domain = [&](std::size_t count) {
            std::string text = joined(std::string(62, 'd') + "0", ".", 5).substr(0, count);
            text.back() = 'e';
            return text;
        };
        // A letter under and over a tower of combining marks.
        std::string tower = "Z";
        for (char32_t mark = 0x300; mark < 0x300 + 40; ++mark) {
            tower += static_cast<char>(0xC0 | (mark >> 6));
            tower += static_cast<char>(0x80 | (mark & 0x3F));
        }
        return std::vector<HostileValue>{
            {"an ordinary name", "Mia Lee"},
            {"100 characters of words", words(100)},
            {"5,000 characters of words", words(5000)},
            {"one 100-character word", std::string(100, 'W')},
            {"one 5,000-character word", std::string(5000, 'W')},
            {"line breaks", lines},
            {"right-to-left", "\u05DE\u05D9\u05D4 \u05DB\u05D4\u05DF", true},
            {"a UUID-length code", "3F2504E0-4F89-11D3-9A0C-0305E82C3301"},
            {"an IPv6 address", "2001:0db8:85a3:0000:0000:8a2e:0370:7334"},
            {"empty", ""},
            {"line and paragraph separators between words", "Mia\u2028Rose\u2029Lee\u2028\u2029Kim"},
            {"a lone carriage return", "Mia\rLee"},
            {"a vertical tab", "Mia\x0BLee"},
            {"tabs", "Mia\tRose\t\t\tLee\tKim"},
            {"next-line characters", "Mia\u0085Rose\u0085Lee"},
            {"300 characters joined by word joiners", joined("W", "\u2060", 300)},
            {"100 words joined by no-break spaces", joined("Maximilian", "\u00A0", 100)},
            {"soft hyphens", joined("Donau\u00ADdampf\u00ADschiff\u00ADfahrt", "\u00AD", 40)},
            {"zero-width spaces", joined("Maximilian", "\u200B", 100)},
            {"byte order marks", "\uFEFFMia\uFEFFLee\uFEFF"},
            {"Tibetan stacks", joined("\u0F67\u0F90\u0FB5\u0FA8\u0FB3\u0FBA\u0FBC\u0FBB\u0F83\u0F7C\u0F7B", "", 30)},
            {"Thai marks", joined("\u0E1B\u0E34\u0E4A\u0E48\u0E1B\u0E35\u0E49\u0E4B", "", 60)},
            {"combining-mark towers", joined(tower, "", 10)},
            {"full-width Latin", joined("\uFF2D\uFF41\uFF58\uFF49\uFF4D\uFF49\uFF4C\uFF49\uFF41\uFF4E", "\u3000", 12)},
            {"flags", joined("\U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5\U0001F1E7\U0001F1F7", "", 30)},
            {"a 254-character e-mail", std::string(64, 'm') + "@" + domain(189)},
            {"a 253-character domain", domain(253)},
        };
    }();
    return all;
}

// How a field's text must behave, besides staying in its box.
enum class OutsideKind {
    Name,      // one line: line breaks and control characters shown as spaces, then elided
    Sentence,  // wraps at word boundaries or anywhere
    Code,      // one line of characters, wrapping anywhere: control characters dropped, shown whole
};

// One text item that shows a field's value: its objectName path (QmlHarness::find) and its kind.
struct OutsideText {
    const char* path;
    OutsideKind kind;
};

// One field of one screen that carries outside text: `show` shows the screen with `value` in the
// field and returns whether it came up; `texts` are the items that show the value; `alsoInside`
// are further items (by path) the value could push aside, which stay inside their box and,
// across, the window (a QR code beside a code).
struct OutsideField {
    const char* name;
    std::function<bool(const std::string& value)> show;
    std::vector<OutsideText> texts;
    std::vector<const char*> alsoInside = {};
};

// A window size and appearance the screens are looked at in.
struct SweepLook {
    int width;
    int height;
    bool dark;
};
inline const std::vector<SweepLook>& sweepLooks() {
    static const std::vector<SweepLook> all = {{390, 844, false}, {390, 844, true},  {430, 932, false},
                                               {430, 932, true},  {1024, 768, false}, {1024, 768, true}};
    return all;
}

namespace sweep {

inline QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

inline std::string describe(const QRectF& r) {
    return "(" + std::to_string(qRound(r.left())) + ", " + std::to_string(qRound(r.top())) + ") to (" +
           std::to_string(qRound(r.right())) + ", " + std::to_string(qRound(r.bottom())) + ")";
}

// Whether `object` is of the module's type `type` or of a type built on it.
inline bool isType(const QObject* object, QLatin1String type) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        const QLatin1String name(meta->className());
        if (name.startsWith(type) && name.mid(type.size()).startsWith(QLatin1String("_QMLTYPE"))) return true;
    }
    return false;
}
inline bool isPressable(const QObject* object) { return isType(object, QLatin1String("Pressable")); }
inline bool isText(const QObject* object) { return object->inherits("QQuickText"); }
inline bool isScroll(const QObject* object) { return object->inherits("QQuickFlickable"); }

inline bool shown(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (!item->isVisible() || item->opacity() == 0) return false;
    }
    return true;
}

// Where the lines of a text item stand, in the item: inside its padding, placed by its effective
// alignment and vertical alignment, which lie past the item where a line is wider or there are more
// lines than the item has room for.
struct LinePlacement {
    qreal left;        // the item's left padding
    qreal roomAcross;  // the item's width inside its padding
    qreal top;         // the top of the first line
    int across;        // effective horizontal alignment
};
inline LinePlacement linePlacement(const QQuickItem* text) {
    const qreal left = text->property("leftPadding").toReal();
    const qreal right = text->property("rightPadding").toReal();
    const qreal top = text->property("topPadding").toReal();
    const qreal bottom = text->property("bottomPadding").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    const qreal roomDown = text->height() - top - bottom;
    const int down = text->property("verticalAlignment").toInt();
    qreal y = top;
    if (down & Qt::AlignBottom) y = top + roomDown - contentHeight;
    else if (down & Qt::AlignVCenter) y = top + (roomDown - contentHeight) / 2;
    return {left, text->width() - left - right, y, text->property("effectiveHorizontalAlignment").toInt()};
}

// Where a line `width` wide starts across, in the item.
inline qreal lineLeft(const LinePlacement& at, qreal width) {
    if (at.across & Qt::AlignRight) return at.left + at.roomAcross - width;
    if (at.across & Qt::AlignHCenter) return at.left + (at.roomAcross - width) / 2;
    return at.left;
}

// The line box of a text item, in the scene: its laid-out lines (contentWidth by contentHeight).
inline QRectF lineBox(const QQuickItem* text) {
    const LinePlacement at = linePlacement(text);
    const qreal contentWidth = text->property("contentWidth").toReal();
    const qreal contentHeight = text->property("contentHeight").toReal();
    return text->mapRectToScene(QRectF(lineLeft(at, contentWidth), at.top, contentWidth, contentHeight));
}

// The ink of a text item, in the scene: its text laid out again as the item lays it out (its font,
// its wrap mode in the room across it has, the lines it shows), each shown line placed where the
// item places it, and the union of the font's tight bounding boxes of every glyph of those lines,
// fallback faces included. A line cut short with an ellipsis counts across as far as the item draws
// it (its glyphs past the ellipsis are not drawn); a text fitted across is measured in the size it
// is fitted to. Null when the item draws nothing, or when its text is fitted down as well.
inline QRectF inkRect(const QQuickItem* text) {
    QString shownText = text->property("text").toString();
    // As the item does: a line break in plain text is a line separator.
    shownText.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QFont font = text->property("font").value<QFont>();
    const LinePlacement at = linePlacement(text);
    switch (text->property("fontSizeMode").toInt()) {
    case 0: break;  // its own font
    case 1: {
        // Fitted across, as the item fits it: the largest whole pixel size, down to its minimum,
        // at which its one line fits the room across.
        if (text->property("wrapMode").toInt() != 0 || font.pixelSize() <= 0) return {};
        const int smallest = std::max(1, text->property("minimumPixelSize").toInt());
        int size = font.pixelSize();
        for (; size > smallest; --size) {
            QFont tried = font;
            tried.setPixelSize(size);
            QTextLayout trial(shownText, tried);
            trial.beginLayout();
            QTextLine line = trial.createLine();
            if (line.isValid()) line.setLineWidth(1e6);
            trial.endLayout();
            if (!line.isValid() || line.naturalTextWidth() <= at.roomAcross) break;
        }
        font.setPixelSize(size);
        break;
    }
    default: return {};  // fitted down too: not measured
    }
    const auto wrap = static_cast<QTextOption::WrapMode>(text->property("wrapMode").toInt());
    const int shownLines = text->property("lineCount").toInt();
    const bool cutShort = text->property("truncated").toBool();
    QTextLayout layout(shownText, font);
    QTextOption option;
    option.setWrapMode(wrap);
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<QTextLine> lines;
    for (qreal y = 0; static_cast<int>(lines.size()) < shownLines;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Unwrapped, a line is as long as its text.
        line.setLineWidth(wrap == QTextOption::NoWrap ? 1e6 : at.roomAcross);
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.push_back(line);
    }
    layout.endLayout();
    QRectF ink;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const QTextLine& line = lines[n];
        const qreal start = line.naturalTextRect().x();
        const qreal shift = lineLeft(at, line.naturalTextWidth()) - start;
        QRectF lineInk;
        for (const QGlyphRun& run : line.glyphRuns()) {
            const QRawFont face = run.rawFont();
            const QList<quint32> glyphs = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
                const QRectF box = face.boundingRect(glyphs[i]);
                if (box.isEmpty()) continue;
                const QRectF placed = box.translated(positions[i] + QPointF(shift, at.top));
                lineInk = lineInk.isNull() ? placed : lineInk.united(placed);
            }
        }
        if (lineInk.isNull()) continue;
        if (cutShort && n + 1 == lines.size()) {
            // The ellipsis ends the line where the item's lines end.
            const QRectF box = text->mapRectFromScene(lineBox(text));
            lineInk.setLeft(std::max(lineInk.left(), box.left()));
            lineInk.setRight(std::min(lineInk.right(), box.right()));
        }
        ink = ink.isNull() ? lineInk : ink.united(lineInk);
    }
    return ink.isNull() ? ink : text->mapRectToScene(ink);
}

// What a text item draws, in the scene: its laid-out lines and, past them, the ink of its glyphs
// (a script that stacks marks draws far above and below its line box). A text that clips itself
// cuts its own name short, so its clip counts for nothing here. A symbol counts by its centre.
inline QRectF paintedRect(const QQuickItem* text) {
    // A symbol's glyph is narrower than its advance: where it stands is its centre.
    if (isType(text, QLatin1String("SymbolIcon")))
        return QRectF(text->mapToScene(QPointF(text->width() / 2, text->height() / 2)), QSizeF(0, 0));
    const QRectF lines = lineBox(text);
    const QRectF ink = inkRect(text);
    return ink.isNull() ? lines : lines.united(ink);
}

// The parts of `rect` that lie outside `frame`: above, below, before and after it.
inline std::vector<QRectF> partsOutside(const QRectF& rect, const QRectF& frame) {
    std::vector<QRectF> parts;
    auto keep = [&](const QRectF& part) {
        if (part.width() > 0 && part.height() > 0) parts.push_back(part);
    };
    keep(QRectF(QPointF(rect.left(), rect.top()), QPointF(rect.right(), std::min(rect.bottom(), frame.top()))));
    keep(QRectF(QPointF(rect.left(), std::max(rect.top(), frame.bottom())), QPointF(rect.right(), rect.bottom())));
    keep(QRectF(QPointF(rect.left(), rect.top()), QPointF(std::min(rect.right(), frame.left()), rect.bottom())));
    keep(QRectF(QPointF(std::max(rect.left(), frame.right()), rect.top()), QPointF(rect.right(), rect.bottom())));
    return parts;
}

// The part of `rect` (in the scene) that the clipping items around `item` let be seen.
inline QRectF seenPart(const QQuickItem* item, QRectF rect) {
    for (const QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
        if (i->clip()) rect = rect.intersected(sceneRect(i));
    }
    return rect;
}

inline bool inside(const QRectF& inner, const QRectF& outer, bool acrossOnly) {
    constexpr qreal slack = 1.0;
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack &&
           (acrossOnly || (inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack));
}

// The named path of an item, for messages and for telling the same text apart in two runs.
inline std::string pathOf(const QQuickItem* item) {
    std::string path;
    for (const QQuickItem* i = item; i; i = i->parentItem()) {
        if (i->objectName().isEmpty()) continue;
        path = i->objectName().toStdString() + (path.empty() ? "" : "/" + path);
    }
    const std::string type = item->metaObject()->className();
    return (path.empty() ? "" : path + " ") + type.substr(0, type.find("_QMLTYPE"));
}

inline bool holdsControlCharacter(const QString& text) {
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

}  // namespace sweep

// Looks at the screen a QmlHarness shows. `boxNames` are objectNames of further items that hold
// text as a card does (an alert's box, a code's frame).
class OutsideTextCheck {
public:
    OutsideTextCheck(QmlHarness& ui, std::vector<QString> boxNames = {}) : ui(ui), boxNames(std::move(boxNames)) {}

    // Lays out what changed, as the window does before it draws its next frame.
    void settle() {
        for (int frame = 0; frame < 3; ++frame) {
            QCoreApplication::processEvents();
            (void)ui.window.grabWindow();
        }
    }

    void lookAt(const SweepLook& look) {
        if (QObject* theme = app::theme(ui.engine)) theme->setProperty("dark", look.dark);
        ui.window.resize(look.width, look.height);
        if (ui.screen) ui.screen->setSize(QSizeF(look.width, look.height));
        settle();
    }

    // Every painted text inside its box and the window and clear of the buttons beside it; every
    // button inside its box and, once scrolled to, the window.
    void expectEverythingInside() {
        std::vector<QPointer<QQuickItem>> texts;
        std::vector<QPointer<QQuickItem>> buttons;
        collect(ui.window.contentItem(), texts, buttons);
        ASSERT_FALSE(texts.empty()) << "the screen shows no text";
        const QRectF window(QPointF(0, 0), ui.window.size());
        // What each text's glyphs draw, as far as it can be seen, with its box: for the texts
        // beside it.
        struct Drawn {
            QPointer<QQuickItem> text;
            QRectF ink;
            QRectF item;
            QQuickItem* box;
        };
        std::vector<Drawn> drawn;
        for (const QPointer<QQuickItem>& text : texts) {
            if (!text || !sweep::shown(text)) continue;
            const QRectF painted = sweep::paintedRect(text);
            const Box box = boxOf(text);
            // A text in a colour without alpha (a field's own placeholder, replaced by one of ours)
            // draws nothing.
            if (box.item && !sweep::isType(text, QLatin1String("SymbolIcon")) &&
                text->property("color").value<QColor>().alpha() > 0) {
                const QRectF ink = sweep::inkRect(text);
                // What holds the text: its item, as far as the item that places it reaches (a row of
                // a set height whose text grows past it).
                QRectF holder = sweep::sceneRect(text);
                if (QQuickItem* parent = text->parentItem(); parent && parent->width() > 0 && parent->height() > 0)
                    holder = holder.intersected(sweep::sceneRect(parent));
                drawn.push_back({text, sweep::seenPart(text, ink.isNull() ? sweep::lineBox(text) : ink), holder,
                                 box.item});
            }
            expectPlaced(text, painted, sweep::pathOf(text) + " \"" + excerpt(text) + "\"", scrolls(text));
            // Buttons in the same box as the text; what is seen of each (a row scrolled out of
            // its list is no row there).
            const QRectF seen = sweep::seenPart(text, painted);
            for (const QPointer<QQuickItem>& button : buttons) {
                if (!button || !sweep::shown(button) || related(text, button)) continue;
                if (!box.item || boxOf(button).item != box.item) continue;
                const QRectF pressed = sweep::seenPart(button, sweep::sceneRect(button));
                const QRectF overlap = seen.intersected(pressed);
                EXPECT_FALSE(overlap.width() > 1 && overlap.height() > 1)
                    << sweep::pathOf(text) << " \"" << excerpt(text) << "\" at " << sweep::describe(painted)
                    << " runs under " << sweep::pathOf(button) << " at " << sweep::describe(pressed);
            }
        }
        // No text's ink runs out of its item, or out of the item that holds it, over another text
        // in its box (a name's stacked marks over the line below it). Texts stacked on purpose (a
        // swipe action's label under its row) each draw inside their own item.
        for (const Drawn& a : drawn) {
            for (const Drawn& b : drawn) {
                if (&a == &b || a.box != b.box || !a.text || !b.text || related(a.text, b.text)) continue;
                for (const QRectF& past : sweep::partsOutside(a.ink, a.item)) {
                    const QRectF overlap = past.intersected(b.ink);
                    EXPECT_FALSE(overlap.width() > 1 && overlap.height() > 1)
                        << sweep::pathOf(a.text) << " \"" << excerpt(a.text) << "\" draws at " << sweep::describe(a.ink)
                        << ", out of what holds it at " << sweep::describe(a.item) << " and over " << sweep::pathOf(b.text)
                        << " \"" << excerpt(b.text) << "\" at " << sweep::describe(b.ink);
                }
            }
        }
        for (const QPointer<QQuickItem>& button : buttons) {
            if (!button || !sweep::shown(button)) continue;
            expectPlaced(button, sweep::sceneRect(button), sweep::pathOf(button), true);
            ui.scrollTo(button);
            if (!button) continue;
            EXPECT_TRUE(sweep::inside(sweep::sceneRect(button), window, false))
                << sweep::pathOf(button) << " lies at " << sweep::describe(sweep::sceneRect(button))
                << " once scrolled to, outside the window " << sweep::describe(window);
        }
    }

    // Items beside the field stay inside their box and, across, the window; with an empty value
    // they may be gone.
    void expectInside(const std::vector<const char*>& paths, const std::string& value) {
        for (const char* path : paths) {
            QQuickItem* item = ui.findVisible(path);
            if (value.empty() && !item) continue;
            ASSERT_TRUE(item) << path << " is not shown";
            expectPlaced(item, sweep::sceneRect(item), path, true);
        }
    }

    // The field's own text items, by their kind, with `value` in the field.
    void expectKinds(const std::vector<OutsideText>& fieldTexts, const std::string& value) {
        for (const OutsideText& expected : fieldTexts) {
            QQuickItem* text = ui.findVisible(expected.path);
            if (value.empty() && !text) continue;
            ASSERT_TRUE(text) << expected.path << " is not shown";
            ASSERT_TRUE(sweep::isText(text)) << expected.path << " is no text";
            const QString shownText = text->property("text").toString();
            if (!value.empty()) {
                EXPECT_FALSE(shownText.isEmpty()) << expected.path << " shows nothing";
                // A Text that has no room for its line drops it and draws nothing.
                EXPECT_GE(text->property("lineCount").toInt(), 1) << expected.path << " draws no line";
            }
            switch (expected.kind) {
            case OutsideKind::Name:
                EXPECT_FALSE(sweep::holdsControlCharacter(shownText))
                    << expected.path << " is a name and shows a line break or control character";
                EXPECT_LE(text->property("lineCount").toInt(), 1) << expected.path << " is a name on more than one line";
                break;
            case OutsideKind::Code:
                EXPECT_FALSE(sweep::holdsControlCharacter(shownText))
                    << expected.path << " is a code and shows a line break or control character";
                EXPECT_FALSE(text->property("truncated").toBool()) << expected.path << " is a code and is cut short";
                break;
            case OutsideKind::Sentence:
                if (text->property("maximumLineCount").toInt() == std::numeric_limits<int>::max()) {
                    EXPECT_FALSE(text->property("truncated").toBool())
                        << expected.path << " is a sentence of no set length and is cut short";
                }
                break;
            }
        }
    }

    // The screen raised no QML warning since it was shown (or since the last look at it): a
    // binding or polish loop lays the screen out anew on every frame, or gives up half-way.
    void expectNoWarnings() {
        for (const std::string& warning : ui.warnings) ADD_FAILURE() << "QML warning: " << warning;
        ui.warnings.clear();
    }

    // Where a text stands in its item: its effective alignment, and whether the item is wider than
    // what it draws (else the alignment moves nothing).
    struct Placement {
        int alignment;
        bool hasRoom;
    };
    // The placement of every shown text that holds `value`, by the text's named path.
    std::map<std::string, Placement> alignmentsOf(const std::string& value) {
        std::vector<QPointer<QQuickItem>> texts;
        std::vector<QPointer<QQuickItem>> buttons;
        collect(ui.window.contentItem(), texts, buttons);
        std::map<std::string, Placement> alignments;
        const QString wanted = QString::fromStdString(value);
        for (const QPointer<QQuickItem>& text : texts) {
            // A screen may show a site in lower case.
            if (!text || !text->property("text").toString().contains(wanted, Qt::CaseInsensitive)) continue;
            // A row named after its value (a row keyed by an invitation's code or a site) is the
            // same row whatever the value.
            const std::string path = QString::fromStdString(sweep::pathOf(text))
                                         .replace(wanted, QStringLiteral("<value>"), Qt::CaseInsensitive)
                                         .toStdString();
            std::string key = path;
            for (int n = 2; alignments.count(key); ++n) key = path + " #" + std::to_string(n);
            alignments[key] = {text->property("effectiveHorizontalAlignment").toInt(),
                               text->width() > text->property("contentWidth").toReal() + 1};
        }
        return alignments;
    }

private:
    // `at` (what `item` draws, in the scene) lies inside the item's box and inside the window:
    // across only, when `windowAcrossOnly`.
    void expectPlaced(const QQuickItem* item, const QRectF& at, const std::string& what, bool windowAcrossOnly) const {
        const Box box = boxOf(item);
        if (box.item) {
            EXPECT_TRUE(sweep::inside(at, sweep::sceneRect(box.item), box.scrolls))
                << what << " lies at " << sweep::describe(at) << ", outside " << sweep::pathOf(box.item) << " at "
                << sweep::describe(sweep::sceneRect(box.item));
        }
        const QRectF window(QPointF(0, 0), ui.window.size());
        EXPECT_TRUE(sweep::inside(at, window, windowAcrossOnly))
            << what << " lies at " << sweep::describe(at) << ", outside the window " << sweep::describe(window);
    }

    struct Box {
        QQuickItem* item = nullptr;
        bool scrolls = false;  // a scroll view lies between the item and its box
    };
    Box boxOf(const QQuickItem* item) const {
        // An initial stays in its avatar's circle.
        if (sweep::isType(item, QLatin1String("InitialText")) && item->parentItem()) return {item->parentItem(), false};
        Box box;
        for (QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
            if (sweep::isScroll(i)) box.scrolls = true;
            if (sweep::isType(i, QLatin1String("Card")) || sweep::isType(i, QLatin1String("RoundedBox")) ||
                std::find(boxNames.begin(), boxNames.end(), i->objectName()) != boxNames.end()) {
                box.item = i;
                return box;
            }
        }
        return {};
    }
    static bool scrolls(const QQuickItem* item) {
        for (QQuickItem* i = item->parentItem(); i; i = i->parentItem()) {
            if (sweep::isScroll(i)) return true;
        }
        return false;
    }
    // A button's own label and the button a text is part of are no text beside it.
    static bool related(const QQuickItem* a, const QQuickItem* b) {
        for (const QQuickItem* i = a; i; i = i->parentItem()) {
            if (i == b) return true;
        }
        for (const QQuickItem* i = b; i; i = i->parentItem()) {
            if (i == a) return true;
        }
        return false;
    }
    static void collect(QQuickItem* item, std::vector<QPointer<QQuickItem>>& texts,
                        std::vector<QPointer<QQuickItem>>& buttons) {
        if (!item->isVisible() || item->opacity() == 0) return;
        if (sweep::isText(item) && !item->property("text").toString().isEmpty()) texts.emplace_back(item);
        if (sweep::isPressable(item) && item->width() > 0 && item->height() > 0) buttons.emplace_back(item);
        for (QQuickItem* child : item->childItems()) collect(child, texts, buttons);
    }
    static std::string excerpt(const QQuickItem* text) {
        const QString shownText = text->property("text").toString();
        return (shownText.size() > 40 ? shownText.left(40) + QStringLiteral("…") : shownText).toStdString();
    }

    QmlHarness& ui;
    std::vector<QString> boxNames;
};

// Shows each field with each hostile value and checks the screen in every look. `harness` gives
// the harness the fields' `show` use (a test may make a new one per case in `reset`, which runs
// before each show).
inline void sweepOutsideText(const std::vector<OutsideField>& fields, const std::function<QmlHarness&()>& harness,
                             const std::function<void()>& reset = {}, const std::vector<QString>& boxNames = {}) {
    const std::vector<HostileValue>& values = hostileValues();
    for (const OutsideField& field : fields) {
        std::map<std::string, OutsideTextCheck::Placement> ordinaryAlignments;
        for (const HostileValue& value : values) {
            SCOPED_TRACE(std::string(field.name) + ", " + value.name);
            if (reset) reset();
            harness().warnings.clear();
            ASSERT_TRUE(field.show(value.text)) << "the screen did not come up";
            OutsideTextCheck check(harness(), boxNames);
            for (const SweepLook& look : sweepLooks()) {
                SCOPED_TRACE(std::to_string(look.width) + " px, " + (look.dark ? "dark" : "light"));
                check.lookAt(look);
                check.expectEverythingInside();
                check.expectKinds(field.texts, value.text);
                check.expectInside(field.alsoInside, value.text);
                check.expectNoWarnings();
            }
            if (&value == &values.front()) ordinaryAlignments = check.alignmentsOf(value.text);
            if (value.rightToLeft) {
                const auto alignments = check.alignmentsOf(value.text);
                EXPECT_FALSE(alignments.empty()) << "no text shows the right-to-left value";
                EXPECT_EQ(alignments.size(), ordinaryAlignments.size())
                    << "the value is shown in other texts than an ordinary one";
                for (const auto& [path, placement] : alignments) {
                    const auto ordinary = ordinaryAlignments.find(path);
                    ASSERT_NE(ordinary, ordinaryAlignments.end()) << path << " shows the value, but no ordinary one";
                    if (!placement.hasRoom && !ordinary->second.hasRoom) continue;
                    EXPECT_EQ(placement.alignment, ordinary->second.alignment)
                        << path << " aligns a right-to-left value otherwise than an ordinary one";
                }
            }
        }
    }
}

}  // namespace norvanta::app::test
