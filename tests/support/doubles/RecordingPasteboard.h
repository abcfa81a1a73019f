#pragma once

#include "platform/qt/Pasteboard.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace norvanta::platform {

// Keeps every text put on it, in order, for tests; the system clipboard stays untouched. Safe to use
// from any thread.
class RecordingPasteboard final : public Pasteboard {
public:
    void setString(const QString& text) override;
    QStringList copied() const;

private:
    mutable std::mutex mutex_;
    QStringList copied_;
};

}  // namespace norvanta::platform
