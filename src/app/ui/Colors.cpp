#include "app/ui/Colors.h"

#include "app/ui/ColorHex.h"

namespace norvanta::app {

namespace palette {

// Function-local statics: computed on the first read, thread-safe, then fixed for the process.
const QColor& brandBlue() {
    static const QColor c = colorFromHex(u"007AFF");
    return c;
}
const QColor& brandBlueDeep() {
    static const QColor c = colorFromHex(u"0055D4");
    return c;
}
const QColor& brandTeal() {
    static const QColor c = colorFromHex(u"00C9A7");
    return c;
}
const QColor& brandGold() {
    static const QColor c = colorFromHex(u"FFD700");
    return c;
}
const QColor& brandGreen() {
    static const QColor c = colorFromHex(u"34C759");
    return c;
}
const QColor& brandOrange() {
    static const QColor c = colorFromHex(u"FF9500");
    return c;
}
const QColor& brandRed() {
    static const QColor c = colorFromHex(u"FF3B30");
    return c;
}
// The same value as brandGreen, kept apart: the online dot may change on its own.
const QColor& onlineGreen() {
    static const QColor c = colorFromHex(u"34C759");
    return c;
}
const QColor& neutralGray() {
    static const QColor c = colorFromHex(u"8E8E93");
    return c;
}
const QColor& cardShadow() {
    static const QColor c = QColor::fromRgbF(0, 0, 0, 0.08f);
    return c;
}

}  // namespace palette

QColor Colors::hex(const QString& text) const { return colorFromHex(text); }

QColor Colors::opacity(const QColor& color, qreal opacity) const {
    QColor result = color;
    result.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return result;
}

}  // namespace norvanta::app
