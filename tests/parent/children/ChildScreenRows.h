#pragma once

// What the tests that fill the child's screen with rows share: activity entries, devices and site
// lists as the service sends them, and a part of a row found by its name.

#include "ChildrenTestSupport.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>

#include <cstdint>
#include <string>
#include <vector>

namespace norvanta::parent::test {

// Activity entries, newest first, as the service sends them: `blocked` marks them all.
inline std::string entries(const std::vector<std::string>& domains, bool blocked, std::int64_t firstId) {
    std::string json;
    std::int64_t id = firstId;
    for (const auto& domain : domains) json += (json.empty() ? "" : ",") + logJson(id++, domain, blocked);
    return json;
}

// One device object per identifier, named after it.
inline std::string devices(const std::vector<std::string>& ids) {
    std::string json;
    for (const auto& id : ids) json += (json.empty() ? "" : ",") + deviceJson(id, "Tablet " + id);
    return json;
}

// The texts as the items of a JSON list.
inline std::string quoted(const std::vector<std::string>& texts) {
    std::string list;
    for (const auto& text : texts) list += (list.empty() ? "\"" : ",\"") + text + "\"";
    return list;
}

// A part of `item` named `name`, or nullptr.
inline QQuickItem* partOf(QQuickItem* item, const char* name) {
    for (QQuickItem* child : item->findChildren<QQuickItem*>()) {
        if (child->objectName() == QLatin1String(name)) return child;
    }
    return nullptr;
}

// Runs what is due and lets `window` lay out and draw a frame, as it would before the person's
// next move: positioners place their rows only then.
inline void settleWindow(platform::TestRunLoop& loop, QQuickWindow& window) {
    loop.runPending();
    QCoreApplication::processEvents();
    window.grabWindow();
}

}  // namespace norvanta::parent::test
