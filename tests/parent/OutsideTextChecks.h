#pragma once

// Whether text from outside keeps to its box on a shown screen, whatever it holds: every painted
// text lies across inside the surface that holds it (a card, a row, a bar, an alert) and inside the
// window, and down inside that surface too unless it scrolls inside it; it covers no button beside
// it; every button of the screen lies inside the window once scrolled to. A field checked as a name
// paints one line that starts at the screen's leading edge, whatever the name's own direction; a
// field held to a few lines paints no more. And the hostile values that the sweeps drive each
// outside field with.

#include "QmlHarness.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace norvanta::parent::test {

struct HostileValue {
    const char* name;
    std::string text;
};

// A long line of words, one unbroken word, line breaks (and other control characters), a
// right-to-left name, a UUID-length code, an IPv6 address, and nothing.
inline const std::vector<HostileValue>& hostileValues() {
    static const std::vector<HostileValue> all = [] {
        std::string words;
        while (words.size() < 5000) words += "Maximilian ";
        std::string lines;
        for (int i = 0; i < 200; ++i) lines += "Line\n\r\x0b\t";
        return std::vector<HostileValue>{
            {"5,000 characters of words", words.substr(0, 5000)},
            {"one 300-character word", std::string(300, 'W')},
            {"line breaks", "Mia\n" + lines + "\xe2\x80\xa8" "end"},
            {"right to left", "\xd9\x85\xd8\xb1\xd9\x8a\xd9\x85 \xd8\xa7\xd9\x84\xd8\xa3\xd8\xad\xd9\x85\xd8\xaf"},
            {"a UUID-length code", "3f2c9a1e-8b4d-4c6f-9e2a-7d1b5c3e8f90"},
            {"an IPv6 address", "2001:0db8:85a3:0000:0000:8a2e:0370:7334"},
            {"empty", ""},
        };
    }();
    return all;
}
inline bool isRightToLeft(const HostileValue& value) { return value.text.rfind("\xd9", 0) == 0; }

inline const std::vector<int>& sweepWidths() {
    static const std::vector<int> widths = {390, 430, 1024};
    return widths;
}

// How an outside field is checked beyond its box: a name is one line at the leading edge; a
// sentence held to `maxLines`; a text that wraps freely.
struct FieldCheck {
    const char* item;  // objectName path of the text that shows the value
    int maxLines = 0;  // 0: any number of lines
    bool leading = false;  // starts at the screen's leading edge whatever its own direction
};
inline FieldCheck nameField(const char* item) { return {item, 1, true}; }
inline FieldCheck centredName(const char* item) { return {item, 1, false}; }
inline FieldCheck linesField(const char* item, int maxLines) { return {item, maxLines, false}; }
inline FieldCheck wrappedField(const char* item) { return {item, 0, false}; }

namespace outside_text {

inline QRectF sceneRect(const QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// Where a text's glyphs are: its laid-out text placed by its alignment and padding, cut to the
// text's own box when it clips.
inline QRectF paintedRect(QQuickItem* text) {
    QRectF rect = text->boundingRect();
    if (text->clip()) rect = rect.intersected(QRectF(0, 0, text->width(), text->height()));
    return text->mapRectToScene(rect);
}

inline std::string describe(const QRectF& r) {
    return "(" + std::to_string(int(r.left())) + ", " + std::to_string(int(r.top())) + ") to (" +
           std::to_string(int(r.right())) + ", " + std::to_string(int(r.bottom())) + ")";
}

inline bool shown(const QQuickItem* item) { return item->isVisible() && item->opacity() > 0; }

inline bool isType(const QObject* object, const char* prefix) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (QLatin1String(meta->className()).startsWith(QLatin1String(prefix))) return true;
    }
    return false;
}
inline bool isPressable(const QObject* object) { return isType(object, "Pressable_QMLTYPE"); }

// A surface a text is drawn on: a filled rectangle, or an item that holds one as its backdrop
// (a card's surface, a row's background filling it).
inline bool paintsSurface(const QQuickItem* item) {
    auto filled = [](const QQuickItem* candidate) {
        if (!candidate->inherits("QQuickRectangle") || !shown(candidate)) return false;
        return candidate->property("color").value<QColor>().alpha() > 0 && candidate->width() > 0 &&
               candidate->height() > 0;
    };
    if (filled(item)) return true;
    for (const QQuickItem* child : item->childItems()) {
        if (child->objectName() == QLatin1String("cardSurface")) return true;
        if (filled(child) && child->position() == QPointF(0, 0) && child->size() == item->size()) return true;
    }
    return false;
}

inline std::string nameOf(const QQuickItem* item) {
    for (; item; item = item->parentItem()) {
        if (!item->objectName().isEmpty()) return item->objectName().toStdString();
    }
    return "<unnamed>";
}

struct PaintedText {
    QQuickItem* text;
    QQuickItem* box;
    bool scrollsInBox;  // a scroll view stands between the text and its box
};

inline void collect(QQuickItem* item, std::vector<PaintedText>& texts, std::vector<QQuickItem*>& buttons) {
    if (!shown(item)) return;
    if (isPressable(item) && item->width() > 0 && item->height() > 0 && item->isEnabled()) buttons.push_back(item);
    if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()) {
        PaintedText painted{item, nullptr, false};
        for (QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
            if (paintsSurface(up)) {
                painted.box = up;
                break;
            }
            if (up->inherits("QQuickFlickable")) painted.scrollsInBox = true;
        }
        texts.push_back(painted);
    }
    for (QQuickItem* child : item->childItems()) collect(child, texts, buttons);
}

inline bool inside(const QRectF& inner, const QRectF& outer, bool acrossOnly) {
    constexpr qreal slack = 1.0;
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack &&
           (acrossOnly || (inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack));
}

inline bool within(const QQuickItem* item, const QQuickItem* outer) {
    for (; item; item = item->parentItem()) {
        if (item == outer) return true;
    }
    return false;
}

}  // namespace outside_text

// Every painted text of the shown screen inside its surface and the window, clear of the buttons
// beside it; every button inside the window. `top` names what lies on top (a sheet, an alert),
// when the screen beneath it is covered.
inline void expectOutsideTextInside(app::test::QmlHarness& ui, const char* top = nullptr) {
    using namespace outside_text;
    std::vector<PaintedText> texts;
    std::vector<QQuickItem*> buttons;
    QQuickItem* root = top ? ui.findVisible(top) : ui.window.contentItem();
    ASSERT_TRUE(root) << "no " << top << " is shown";
    collect(root, texts, buttons);
    const QRectF window(QPointF(0, 0), ui.window.size());
    for (const PaintedText& painted : texts) {
        // To the whole box where it fits, so that the glyphs reaching past a text's own edges
        // (a symbol's) are in view with it.
        const bool boxFits = painted.box && !painted.scrollsInBox && painted.box->height() < ui.window.height();
        ui.scrollTo(boxFits ? painted.box : painted.text);
        const QRectF drawn = paintedRect(painted.text);
        const std::string name = nameOf(painted.text);
        EXPECT_TRUE(inside(drawn, window, painted.scrollsInBox || drawn.height() > window.height()))
            << "the text of " << name << " is drawn at " << describe(drawn) << ", out of the window";
        if (painted.box) {
            const QRectF box = sceneRect(painted.box);
            EXPECT_TRUE(inside(drawn, box, painted.scrollsInBox))
                << "the text of " << name << " is drawn at " << describe(drawn) << ", out of its box "
                << nameOf(painted.box) << " at " << describe(box);
        }
        for (QQuickItem* button : buttons) {
            if (within(painted.text, button)) continue;
            const QRectF pressable = sceneRect(button);
            EXPECT_FALSE(drawn.adjusted(1, 1, -1, -1).intersects(pressable))
                << "the text of " << name << " at " << describe(drawn) << " runs under " << nameOf(button) << " at "
                << describe(pressable);
        }
    }
    for (QQuickItem* button : buttons) {
        ui.scrollTo(button);
        EXPECT_TRUE(inside(sceneRect(button), window, false))
            << nameOf(button) << " lies at " << describe(sceneRect(button)) << ", out of the window";
    }
}

// The field's own rules: its lines, and where a name starts.
inline void expectField(app::test::QmlHarness& ui, const FieldCheck& field, const HostileValue& value) {
    using namespace outside_text;
    QQuickItem* text = ui.findVisible(field.item);
    if (value.text.empty()) return;
    ASSERT_TRUE(text) << "no " << field.item << " shows the value";
    if (field.maxLines > 0) {
        EXPECT_LE(text->property("lineCount").toInt(), field.maxLines)
            << field.item << " paints " << text->property("lineCount").toInt() << " lines";
    }
    if (field.leading && isRightToLeft(value)) {
        const QRectF drawn = paintedRect(text);
        const QRectF box = sceneRect(text);
        EXPECT_NEAR(drawn.left(), box.left() + text->property("leftPadding").toReal(), 1.0)
            << field.item << " starts at " << drawn.left() << ", away from its leading edge at " << box.left();
    }
}

}  // namespace norvanta::parent::test
