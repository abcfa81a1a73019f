#pragma once

#include <QString>

#include <optional>
#include <string>

namespace norvanta::parent {

// A child identifier as the enrolment screens hold it, and as QML hands it over: the empty text
// stands for "no child" (the device is enrolled unassigned).
inline std::optional<std::string> childIdFromText(const QString& text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text.toStdString();
}

inline QString textFromChildId(const std::optional<std::string>& id) {
    return id ? QString::fromStdString(*id) : QString();
}

}  // namespace norvanta::parent
