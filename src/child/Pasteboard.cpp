/*
 * Copies text to the system clipboard when the application provides one, and does nothing
 * otherwise.
 */
#include "child/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace norvanta::child {

void copyToPasteboard(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace norvanta::child
