#pragma once

// The rows of the parent folders' sweeps of outside text: one field of one screen, shown by the
// folder's fixture with a hostile value, checked by the shared sweep (qt/OutsideTextSweep.h) and by
// what the row adds: a name inside the app's own sentence stays on one line, a sentence keeps to a
// few lines, the value keeps clear of an item beside it.

#include "QmlHarness.h"
#include "qt/OutsideTextSweep.h"

#include <QQuickItem>
#include <QRectF>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

namespace norvanta::parent::test {

// A text as a JSON string, for the service's literal answers.
inline std::string jsonText(const std::string& text) { return nlohmann::json(text).dump(); }

template <class Fixture>
struct OutsideTextRow {
    const char* name;
    // Shows the screen with `value` in the field; false when it could not.
    std::function<bool(Fixture&, const std::string& value)> show;
    std::vector<app::test::OutsideText> texts;
    // A sentence of the app's own that holds the value as a name: on one line, within the sentence.
    const char* sentenceWithName = nullptr;
    // The most lines the row's texts keep to, whatever the value's length (0: no bound).
    int maxLines = 0;
    // An item beside the value that the value's painted text keeps clear of.
    const char* clearOf = nullptr;
};
template <class Fixture>
void PrintTo(const OutsideTextRow<Fixture>& row, std::ostream* os) {
    *os << row.name;
}

// Sweeps the row's field with every hostile value; `reset` clears what a value's screen left.
template <class Fixture>
void sweepRow(std::type_identity_t<Fixture>& fixture, const OutsideTextRow<Fixture>& row, app::test::QmlHarness& ui,
              const std::function<void()>& reset, const std::vector<QString>& boxes) {
    const auto show = [&](const std::string& value) {
        if (!row.show(fixture, value)) return false;
        if (row.sentenceWithName) {
            QQuickItem* sentence = ui.find(row.sentenceWithName);
            EXPECT_TRUE(sentence) << row.sentenceWithName << " is not on the screen";
            if (sentence) {
                EXPECT_FALSE(app::test::sweep::holdsControlCharacter(sentence->property("text").toString()))
                    << row.sentenceWithName << " breaks its line inside the name";
            }
        }
        return true;
    };
    app::test::sweepOutsideText(
        {{row.name, show, row.texts}}, [&]() -> app::test::QmlHarness& { return ui; }, reset, boxes);
    if (row.maxLines == 0 && !row.clearOf) return;
    for (const app::test::HostileValue& value : app::test::hostileValues()) {
        SCOPED_TRACE(value.name);
        reset();
        ASSERT_TRUE(row.show(fixture, value.text));
        app::test::OutsideTextCheck(ui).settle();
        // The item the value keeps clear of stands whatever the value.
        QQuickItem* other = row.clearOf ? ui.findVisible(row.clearOf) : nullptr;
        if (row.clearOf) {
            ASSERT_TRUE(other) << row.clearOf << " is not shown";
        }
        for (const app::test::OutsideText& text : row.texts) {
            QQuickItem* item = ui.findVisible(text.path);
            if (value.text.empty() && !item) continue;
            ASSERT_TRUE(item) << text.path << " is not shown";
            if (row.maxLines > 0) {
                EXPECT_LE(item->property("lineCount").toInt(), row.maxLines) << text.path;
            }
            if (other) {
                const QRectF painted = app::test::sweep::paintedRect(item);
                const QRectF beside = app::test::sweep::sceneRect(other);
                EXPECT_FALSE(painted.intersected(beside).width() > 1)
                    << text.path << " at " << app::test::sweep::describe(painted) << " covers " << row.clearOf << " at "
                    << app::test::sweep::describe(beside);
            }
        }
    }
}

}  // namespace norvanta::parent::test
