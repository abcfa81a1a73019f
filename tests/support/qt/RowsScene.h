#pragma once

#include <sstream>
#include <string>

namespace norvanta::app::test {

// A screen's scroll view (objectName "view") holding a control above a RowsView of `rowCount` rows
// and one below it ("first", "last"), as a screen holds a list among its other content: the
// RowsView makes only the rows near what the scroll view shows. `properties` are the RowsView's
// further lines; `delegate` makes a row (its width is the scroll view's, `scroller.width`).
inline std::string rowsInScrollView(int width, int height, const std::string& properties, const std::string& delegate,
                                    int rowCount = 1000) {
    std::ostringstream qml;
    qml << R"(
import QtQuick
import Norvanta
Flickable {
    id: scroller
    objectName: "view"
    width: )" << width << "; height: " << height << R"(
    contentWidth: width
    contentHeight: column.height
    Column {
        id: column
        width: scroller.width
        Pressable { objectName: "first"; width: scroller.width; height: 40; accessibleName: "First" }
        RowsView {
            width: scroller.width
            flickable: scroller
            model: ListModel { id: rows }
            )" << properties << R"(
            delegate: )" << delegate << R"(
        }
        Pressable { objectName: "last"; width: scroller.width; height: 40; accessibleName: "Last" }
    }
    Component.onCompleted: { for (let i = 0; i < )" << rowCount << R"(; ++i) rows.append({}) }
}
)";
    return qml.str();
}

}  // namespace norvanta::app::test
