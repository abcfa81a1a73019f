#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace norvanta::platform {

// The general pasteboard, where a screen puts text for the user to paste elsewhere.
class Pasteboard {
public:
    virtual ~Pasteboard() = default;
    // Replaces what the pasteboard holds with `text`, empty text included.
    virtual void setString(const QString& text) = 0;
};

// The system clipboard, through Qt's (needs a QGuiApplication; without one nothing is copied).
class SystemPasteboard final : public Pasteboard {
public:
    void setString(const QString& text) override;
};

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

// The pasteboard in force: the installed one, else SystemPasteboard.
Pasteboard& pasteboard();
void installPasteboard(Pasteboard* pasteboard);

// Puts `text` on the pasteboard in force.
inline void copyToPasteboard(const QString& text) { pasteboard().setString(text); }

}  // namespace norvanta::platform
