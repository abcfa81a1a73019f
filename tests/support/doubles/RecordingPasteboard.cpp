/*
 * Appends each copied text under a mutex; copied() returns a copy taken under the same lock.
 */
#include "doubles/RecordingPasteboard.h"

namespace norvanta::platform {

void RecordingPasteboard::setString(const QString& text) {
    std::lock_guard lock(mutex_);
    copied_.append(text);
}

QStringList RecordingPasteboard::copied() const {
    std::lock_guard lock(mutex_);
    return copied_;
}

}  // namespace norvanta::platform
