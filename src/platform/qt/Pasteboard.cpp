/*
 * Routes copied text to the pasteboard in force: an installed one, read atomically, or else a
 * SystemPasteboard built on first use that writes to Qt's clipboard.
 */
#include "platform/qt/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include <atomic>

namespace norvanta::platform {

namespace {
// Release on store pairs with acquire on load, so a thread that sees the pointer also sees the
// pasteboard fully built; null selects the system one.
std::atomic<Pasteboard*> installedPasteboard{nullptr};
}  // namespace

void SystemPasteboard::setString(const QString& text) {
    // QGuiApplication::clipboard() would create a clipboard without a GUI application to own it.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

Pasteboard& pasteboard() {
    if (Pasteboard* installed = installedPasteboard.load(std::memory_order_acquire)) {
        return *installed;
    }
    static SystemPasteboard instance;
    return instance;
}

// Nothing here owns or deletes the pointer, so it must outlive its use; installing nullptr
// restores the system pasteboard.
void installPasteboard(Pasteboard* pasteboard) { installedPasteboard.store(pasteboard, std::memory_order_release); }

}  // namespace norvanta::platform
