/*
 * Turns a hex colour text into a QColor in three steps. It trims non-alphanumeric characters from
 * both ends, reads the leading hex digits into one 64-bit number, and picks the channel layout
 * from the trimmed text's length in graphemes. The layout follows that length, not how many digits
 * were actually read.
 */
#include "app/ui/ColorHex.h"

#include <QChar>
#include <QString>
#include <QTextBoundaryFinder>

#include <cstdint>
#include <limits>

namespace norvanta::app {

namespace {

bool isAlphanumeric(char32_t codePoint) {
    // Letters, marks and numbers of every script, as the platform's alphanumeric set has them.
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

// Accepts only ASCII hex digits; a digit from any other script gives -1 and ends the scan.
int hexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f') return static_cast<int>(c - U'a' + 10);
    if (c >= U'A' && c <= U'F') return static_cast<int>(c - U'A' + 10);
    return -1;
}

// Reads hexadecimal digits from the start (after an optional 0x or 0X) until the first other
// character; 0 when none is read. Saturates rather than wrapping on more than 16 digits.
std::uint64_t scanHex(const QList<uint>& codePoints) {
    // The prefix is skipped only when a hex digit follows it. "0x" alone reads the digit 0, then
    // stops at the x.
    qsizetype i = 0;
    if (codePoints.size() >= 3 && codePoints[0] == U'0' && (codePoints[1] == U'x' || codePoints[1] == U'X') &&
        hexDigitValue(codePoints[2]) >= 0)
        i = 2;
    std::uint64_t value = 0;
    for (; i < codePoints.size(); ++i) {
        const int digit = hexDigitValue(codePoints[i]);
        if (digit < 0) break;
        // Checked before shifting, because a value above max >> 4 would lose its top bits when
        // moved four places left.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) return std::numeric_limits<std::uint64_t>::max();
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

// Counts user-perceived characters, so a letter followed by a combining mark counts once where a
// code-point count would give two.
qsizetype graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) ++count;
    return count;
}

}  // namespace

QColor colorFromHex(QStringView text) {
    const QList<uint> all = text.toUcs4();
    qsizetype first = 0;
    qsizetype last = all.size();
    while (first < last && !isAlphanumeric(all[first])) ++first;
    while (last > first && !isAlphanumeric(all[last - 1])) --last;
    const QList<uint> trimmed = all.mid(first, last - first);
    const QString trimmedText = QString::fromUcs4(reinterpret_cast<const char32_t*>(trimmed.data()), trimmed.size());

    const std::uint64_t v = scanHex(trimmed);
    int a = 255;
    int r = 0;
    int g = 0;
    int b = 0;
    // "F80" has 3 graphemes; multiplying each nibble by 17 repeats the digit, so F gives 255, 8
    // gives 136 and 0 gives 0. "80FF0000" has 8, giving alpha 0x80 (128) and red 255.
    switch (graphemeCount(trimmedText)) {
    case 3:
        r = static_cast<int>(((v >> 8) & 0xF) * 17);
        g = static_cast<int>(((v >> 4) & 0xF) * 17);
        b = static_cast<int>((v & 0xF) * 17);
        break;
    case 6:
        r = static_cast<int>((v >> 16) & 0xFF);
        g = static_cast<int>((v >> 8) & 0xFF);
        b = static_cast<int>(v & 0xFF);
        break;
    case 8:
        a = static_cast<int>((v >> 24) & 0xFF);
        r = static_cast<int>((v >> 16) & 0xFF);
        g = static_cast<int>((v >> 8) & 0xFF);
        b = static_cast<int>(v & 0xFF);
        break;
    default: break;
    }
    // a stays 255 outside the 8-character case, so the 3- and 6-character forms and the fallback
    // are opaque.
    return QColor::fromRgb(r, g, b, a);
}

}  // namespace norvanta::app
