#pragma once

// An item of the Norvanta module made from QML text and shown in a real window, and the walks of a
// window's item tree that find its parts. The walks go down the item tree, not the object tree: a
// view's rows (and what a Loader or a Repeater makes) are children of its items, not of their
// objects, so QObject::findChild does not reach them.
//
// Include as "qt/ItemWindow.h".

#include "app/QmlModule.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace norvanta::app::test {

// Calls `visit` on `item` and on every item below it, each before its children and the children in
// their order; `visit` returns whether to go on into the children of the item it was given.
template <typename Visit>
void forEachItem(QQuickItem* item, const Visit& visit) {
    if (!visit(item)) return;
    for (QQuickItem* child : item->childItems()) forEachItem(child, visit);
}

// The first item named `name` among `item` and the items below it, each before its children, or
// null; with `shownOnly`, only among the items that show: visible, and neither they nor an item
// above them wholly transparent.
inline QQuickItem* findItem(QQuickItem* item, const QString& name, bool shownOnly = false) {
    if (shownOnly && (!item->isVisible() || item->opacity() == 0)) return nullptr;
    if (item->objectName() == name) return item;
    for (QQuickItem* child : item->childItems()) {
        if (QQuickItem* found = findItem(child, name, shownOnly)) return found;
    }
    return nullptr;
}

// A test's window with one item of the module in it. A fixture derives from it (besides its
// ::testing::Test) and calls show() in its SetUp.
class ItemWindow {
public:
    // What show() waits for: the window drawn on its screen, or that and the keyboard's focus,
    // which a test of keys needs.
    enum class Until { exposed, active };

    ItemWindow() { addModuleImportPath(engine); }
    ~ItemWindow() {
        root.reset();
        window.hide();
    }
    ItemWindow(const ItemWindow&) = delete;
    ItemWindow& operator=(const ItemWindow&) = delete;

    // Makes `root` from the QML text `qml` (which imports what it uses), read as the module's file
    // `fileName` (which error messages name), puts it in the window, sizes the window to `size` and
    // shows it; fails when the text makes no item or the window never comes.
    ::testing::AssertionResult show(const QByteArray& qml, const QString& fileName, QSize size,
                                    Until until = Until::active) {
        QQmlComponent component(&engine);
        component.setData(qml, moduleFileUrl(fileName));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!root) return ::testing::AssertionFailure() << component.errorString().toStdString();
        root->setParentItem(window.contentItem());
        window.resize(size);
        window.show();
        if (until == Until::exposed) {
            if (!QTest::qWaitForWindowExposed(&window)) return ::testing::AssertionFailure() << "the window never showed";
            return ::testing::AssertionSuccess();
        }
        window.requestActivate();
        if (!QTest::qWaitForWindowActive(&window)) return ::testing::AssertionFailure() << "the window never became active";
        return ::testing::AssertionSuccess();
    }

    // Runs all that the last change set off (layouts, deferred calls) and draws a frame.
    void settle() {
        for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
        window.grabWindow();
    }

    // The item of that name anywhere in the window, or null.
    QQuickItem* find(const QString& name) const { return findItem(window.contentItem(), name); }

    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> root;
};

}  // namespace norvanta::app::test
