#pragma once

// What the tests that operate list rows with the mouse share: where an item stands in the window,
// reaching a row that a list may still be laying out, a pressed pointer moved in small steps as a
// hand moves it, and the rows a keyed list shows.

#include "QmlHarness.h"
#include "parent/shared/KeyedListModel.h"

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace norvanta::parent::test {

inline QPointF sceneCentre(const QQuickItem* item) {
    return item->mapToScene({item->width() / 2, item->height() / 2});
}

// The item named `name`, shown, laid out and scrolled into the window.
inline QQuickItem* reach(app::test::QmlHarness& harness, const char* name) {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (item = harness.findVisible(name)) && item->width() > 0; }))
        << name << " is never shown";
    if (item) harness.scrollTo(item);
    return item;
}

// Moves a pointer that is pressed at `from` by `by`, in steps of a few points.
inline void movePressed(QQuickWindow& window, const QPointF& from, const QPointF& by) {
    const int steps = int(std::ceil(std::max(std::abs(by.x()), std::abs(by.y())) / 5));
    for (int step = 1; step <= steps; ++step) QTest::mouseMove(&window, (from + by * step / steps).toPoint());
}

// The keys of the rows the model shows, in order.
inline std::vector<std::string> keysOf(const KeyedListModel* model) {
    std::vector<std::string> keys;
    for (int row = 0; row < model->count(); ++row) {
        keys.push_back(model->data(model->index(row), model->role("key")).toString().toStdString());
    }
    return keys;
}

}  // namespace norvanta::parent::test
