#pragma once

#include <QString>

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

// The pasteboard in force: the installed one, else SystemPasteboard.
Pasteboard& pasteboard();
void installPasteboard(Pasteboard* pasteboard);

// Puts `text` on the pasteboard in force.
inline void copyToPasteboard(const QString& text) { pasteboard().setString(text); }

}  // namespace norvanta::platform
