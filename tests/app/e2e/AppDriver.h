#pragma once

// Drives the application's own window (Main.qml with a real NorvantaApp) offscreen, as a person
// would: waits until a control is on screen and fully shown, taps it, types into fields. Screens
// animate on Qt's animation timer, so every wait runs Qt's events and the test's main queue
// together until a condition holds, bounded in real time.
//
// A person only ever sees a frame the window drew, so a control counts as shown only once it
// stands where that frame puts it: a layout places new children in its polish before the next
// frame, and a busy machine may run the test between the two, when a fresh row is visible but
// still zero wide at its layout's origin. Nor is a control shown while a sheet slides it in: a
// tap's press and release would land on two different places.

#include "app/NorvantaApp.h"
#include "app/QmlModule.h"
#include "doubles/TestRunLoop.h"
#include "Patience.h"

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQuickTest/quicktest.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

namespace norvanta::app::test {

class AppDriver {
public:
    explicit AppDriver(platform::TestRunLoop& loop) : loop_(loop) {}
    ~AppDriver() { close(); }

    // Loads the application's window for `app`, as main() does, and waits until it is exposed.
    bool open(NorvantaApp& app) {
        engine_ = std::make_unique<QQmlApplicationEngine>();
        addModuleImportPath(*engine_);
        engine_->setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}});
        engine_->load(moduleFileUrl(QStringLiteral("Main.qml")));
        if (engine_->rootObjects().isEmpty()) {
            ADD_FAILURE() << "Main.qml did not load";
            return false;
        }
        window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().constFirst());
        if (window_ == nullptr) {
            ADD_FAILURE() << "Main.qml's root is not a window";
            return false;
        }
        return QTest::qWaitForWindowExposed(window_);
    }

    // Closes the window; the screens go with the engine, before the application object.
    void close() {
        window_ = nullptr;
        engine_.reset();
    }

    // Runs Qt's events and the main queue until `done` holds (at most `limit` of real time).
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = testing::patience) {
        const bool held = loop_.runUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            limit);
        QCoreApplication::processEvents();
        return held;
    }

    // The item at `path` ("outer/inner" looks for `inner` inside `outer`) once a person sees it
    // (see shownNow); nullptr when that does not happen within the bound.
    QQuickItem* shown(const char* path) {
        QQuickItem* item = nullptr;
        waitFor([&] { return (item = shownNow(path)) != nullptr; });
        return item;
    }

    // The item at `path` if a person sees it now: visible, every fade on its way to the window
    // finished, placed by its layouts (none of them waits for its polish) and nothing that holds
    // it moving (a sheet sliding, a list flicking); else nullptr.
    QQuickItem* shownNow(const char* path) const {
        QQuickItem* item = find(path, true);
        return item != nullptr && effectiveOpacity(item) >= 1.0 && standsStill(item) ? item : nullptr;
    }

    // Waits until nothing at `path` is visible any more.
    bool gone(const char* path) {
        return waitFor([&] { return find(path, true) == nullptr; });
    }

    bool isShown(const char* path) const { return find(path, true) != nullptr; }

    void tap(const char* path) {
        QQuickItem* item = shown(path);
        ASSERT_TRUE(item) << "never saw " << path;
        scrollTo(item);
        const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(window_, Qt::LeftButton, {}, centre);
        QCoreApplication::processEvents();
    }

    // Types `text` into the field at `path`, replacing whatever it held.
    void typeInto(const char* path, const QString& text) {
        QQuickItem* field = shown(path);
        ASSERT_TRUE(field) << "never saw " << path;
        scrollTo(field);
        field->forceActiveFocus();
        QTest::keyClick(window_, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window_, Qt::Key_Backspace);
        for (const QChar c : text) QTest::keyClick(window_, c.toLatin1());
        QCoreApplication::processEvents();
    }

    QString text(const char* path) const {
        QQuickItem* item = find(path, false);
        return item ? item->property("text").toString() : QStringLiteral("<no %1>").arg(QLatin1String(path));
    }

    QQuickWindow* window() const { return window_; }

private:
    static bool standsStill(const QQuickItem* item) {
        for (; item != nullptr; item = item->parentItem()) {
            if (QQuickTest::qIsPolishScheduled(item) || item->property("moving").toBool()) return false;
        }
        return true;
    }
    static qreal effectiveOpacity(const QQuickItem* item) {
        qreal opacity = 1.0;
        for (; item != nullptr; item = item->parentItem()) opacity *= item->opacity();
        return opacity;
    }

    // Scrolls the scroll views that hold `item` until it is on screen.
    static void scrollTo(QQuickItem* item) {
        for (QQuickItem* view = item->parentItem(); view; view = view->parentItem()) {
            if (!view->inherits("QQuickFlickable")) continue;
            auto* content = view->property("contentItem").value<QQuickItem*>();
            const QPointF top = item->mapToItem(content, QPointF(0, 0));
            const qreal contentY = view->property("contentY").toReal();
            qreal target = contentY;
            if (top.y() + item->height() > contentY + view->height())
                target = top.y() + item->height() - view->height();
            if (top.y() < target) target = top.y();
            view->setProperty("contentY", target);
        }
        QCoreApplication::processEvents();
    }

    QQuickItem* find(const char* path, bool visibleOnly) const {
        if (window_ == nullptr) return nullptr;
        QQuickItem* scope = window_->contentItem();
        for (const QString& part : QString::fromUtf8(path).split(QLatin1Char('/'))) {
            scope = findIn(scope, part, visibleOnly);
            if (scope == nullptr) return nullptr;
        }
        return scope;
    }
    static QQuickItem* findIn(QQuickItem* item, const QString& name, bool visibleOnly) {
        if (visibleOnly && (!item->isVisible() || item->opacity() == 0)) return nullptr;
        if (item->objectName() == name) return item;
        for (QQuickItem* child : item->childItems()) {
            if (QQuickItem* found = findIn(child, name, visibleOnly)) return found;
        }
        return nullptr;
    }

    platform::TestRunLoop& loop_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

}  // namespace norvanta::app::test
