#pragma once

// Shows a screen of the Norvanta module in an offscreen window, finds its items by objectName,
// and operates them with the mouse and the keyboard as a person would.

#include "app/QmlModule.h"
#include "Patience.h"
#include "qt/ItemWindow.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace norvanta::app::test {

class QmlHarness {
public:
    QmlHarness() {
        addModuleImportPath(engine);
        // Binding loops, polish loops and other QML warnings the screens raise, in their order.
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError>& list) {
            for (const QQmlError& warning : list) warnings.push_back(warning.toString().toStdString());
        });
    }
    ~QmlHarness() {
        screen.reset();
        window.hide();
    }

    // Makes `type` (a type of the module) with the QML `bindings` (e.g. "animated: false") and with
    // `properties` (objects, which no binding of the type sets) set before completion, and shows it.
    bool show(const QString& type, const QString& bindings, const std::map<const char*, QVariant>& properties = {},
              int width = 390, int height = 844) {
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport Norvanta\n%1 { %2 }\n").arg(type, bindings).toUtf8(),
                          moduleFileUrl(QStringLiteral("session-test.qml")));
        screen.reset(qobject_cast<QQuickItem*>(component.beginCreate(engine.rootContext())));
        if (!screen) {
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        for (const auto& [name, value] : properties) screen->setProperty(name, value);
        component.completeCreate();
        screen->setParentItem(window.contentItem());
        screen->setSize(QSizeF(width, height));
        window.resize(width, height);
        window.show();
        window.requestActivate();
        return QTest::qWaitForWindowExposed(&window);
    }

    // An item by objectName; "outer/inner" looks for `inner` inside the item named `outer`.
    QQuickItem* find(const char* name) const { return findPath(name, false); }
    // Like find(), but only among items that are shown.
    QQuickItem* findVisible(const char* name) const { return findPath(name, true); }

    // Scrolls the scroll views that hold `item` until it is on screen, as a person would.
    void scrollTo(QQuickItem* item) {
        for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable")) continue;
            QQuickItem* contentItem = view->property("contentItem").value<QQuickItem*>();
            const QPointF top = item->mapToItem(contentItem, QPointF(0, 0));
            const qreal contentY = view->property("contentY").toReal();
            const qreal bottom = top.y() + item->height();
            qreal target = contentY;
            if (bottom > contentY + view->height()) target = bottom - view->height();
            if (top.y() < target) target = top.y();
            view->setProperty("contentY", target);
        }
        QCoreApplication::processEvents();
    }

    void tap(const char* name) {
        QQuickItem* item = findVisible(name);
        ASSERT_TRUE(item) << "no visible " << name;
        // A control on a sheet that is still sliding in moves under the pointer: wait (briefly,
        // by the real-time animation clock) until it stands still inside the window.
        const QRectF windowArea(QPointF(0, 0), window.size());
        QPoint centre;
        QPoint previous(-1, -1);
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            scrollTo(item);
            centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
            if (centre == previous && windowArea.contains(centre)) break;
            ASSERT_LT(waited.elapsed(), testing::patience.count()) << name << " never came to rest inside the window";
            previous = centre;
            QTest::qWait(20);
        }
        QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    }

    void type(const char* fieldName, const QString& text) {
        QQuickItem* field = findVisible(fieldName);
        if (!field) {
            for (QQuickItem* i = find(fieldName); i; i = i->parentItem())
                std::fprintf(stderr, "  %s %s visible=%d opacity=%f\n", i->metaObject()->className(),
                             qPrintable(i->objectName()), i->isVisible(), i->opacity());
        }
        ASSERT_TRUE(field) << "no visible " << fieldName;
        field->forceActiveFocus();
        for (const QChar c : text) QTest::keyClick(&window, c.toLatin1());
    }

    QString text(const char* name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<missing %1>").arg(QLatin1String(name));
    }

    bool isShown(const char* name) const { return findVisible(name) != nullptr; }

    // Presses and releases `key` on the window, as a keyboard would.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window, key, modifiers);
        QCoreApplication::processEvents();
    }

    // The objectName of the item with the keyboard focus, or of its nearest named ancestor
    // (a control's focus may sit on an unnamed part of it); "" when nothing has it.
    QString focused() const {
        for (QQuickItem* item = window.activeFocusItem(); item; item = item->parentItem()) {
            if (!item->objectName().isEmpty()) return item->objectName();
        }
        return {};
    }

    // The controls Tab visits from the current focus, `count` presses of it, by objectName.
    std::vector<std::string> tabOrder(int count, bool backwards = false) {
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i) {
            press(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
            names.push_back(focused().toStdString());
        }
        return names;
    }

    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> screen;
    std::vector<std::string> warnings;

private:
    QQuickItem* findPath(const char* path, bool visibleOnly) const {
        QQuickItem* scope = window.contentItem();
        for (const QString& part : QString::fromUtf8(path).split(QLatin1Char('/'))) {
            scope = findItem(scope, part, visibleOnly);
            if (!scope) return nullptr;
        }
        return scope;
    }
};

}  // namespace norvanta::app::test
