#pragma once

#include <QColor>
#include <QStringView>

namespace norvanta::app {

// A colour from a hexadecimal text of 3 (RGB, each digit doubled), 6 (RRGGBB) or 8 (AARRGGBB,
// alpha first) characters, after trimming everything that is not a letter, mark or digit from
// both ends (so "#007AFF" and " 007AFF\n" read as "007AFF"). Never fails: any other length gives
// opaque black, and a text of a valid length whose digits stop early uses the value read so far.
QColor colorFromHex(QStringView text);

}  // namespace norvanta::app
