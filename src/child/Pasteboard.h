#pragma once

#include <QString>

namespace norvanta::child {

// Puts the text on the general pasteboard (the system clipboard), empty text included.
void copyToPasteboard(const QString& text);

}  // namespace norvanta::child
