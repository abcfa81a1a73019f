#pragma once

// What the parent screen tests stand on: the session tests' fixture (in-memory keychain and
// defaults, virtual-time main loop, the scripted HTTPS service and a client pointed at it, a
// chosen region), a stored session token, and a gate that holds a service answer back until the
// test opens it, so that a request can be kept in flight without waiting on real time. And the
// dashboard itself: its screen shown in a window for the parent signed in, and its object.

#include "QmlHarness.h"
#include "SessionTestSupport.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "parent/dashboard/DeviceListViewModel.h"
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QSize>
#include <QString>
#include <QVariant>

#include <future>
#include <memory>
#include <string>

namespace norvanta::parent::test {

using app::test::json;
using app::test::refreshPath;
using norvanta::testing::Answer;
using norvanta::testing::RecordedRequest;

inline const std::string childrenPath = "/api/v1/children";

// Holds the answers of a route until open() (or the gate's end).
class Gate {
public:
    Gate() : future_(promise_.get_future().share()) {}
    ~Gate() { open(); }
    void open() {
        if (!opened_) {
            opened_ = true;
            promise_.set_value();
        }
    }
    // A handler that waits for the gate, then answers.
    norvanta::testing::Handler hold(Answer answer) {
        auto future = future_;
        return [future, answer](const RecordedRequest&) {
            future.wait();
            return answer;
        };
    }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_;
    bool opened_ = false;
};

class ParentScreenTest : public app::test::SessionTest {
protected:
    ParentScreenTest() {
        client::NetworkService::saveToken("session-token");
        // A fresh session: an AuthState made by a test asks for no token refresh.
        defaults.set(app::AuthState::tokenTimestampKey, platform::clock().now());
        platform::installEnvironment({"en_US", "UTC"});
    }
    ~ParentScreenTest() override {
        gate.open();
        platform::resetEnvironment();
    }

    // The body of the n-th request (0-based) to `path`.
    std::string bodyOf(const std::string& path, std::size_t n = 0) const {
        std::size_t seen = 0;
        for (const auto& request : service.requests()) {
            if (request.path() == path && seen++ == n) return request.body;
        }
        ADD_FAILURE() << "no request " << n << " to " << path;
        return {};
    }
    std::size_t requestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& request : service.requests()) count += request.path() == path ? 1 : 0;
        return count;
    }

    Gate gate;
};

// The dashboard's screen for Pat Lee, signed in: made by its QML with the session and the
// appearance the application hands it, in a window of the test's size. Script the family's
// answers (GET childrenPath) before showDashboard(): its first load goes out as it shows.
class DashboardScreenTest : public ParentScreenTest {
public:
    DashboardScreenTest() { authState.login("session-token", "p-1", "pat@example.com", "Pat Lee"); }

    // Shows the dashboard in a window of `size`, with the screen's QML `bindings`.
    bool showDashboard(QSize size = {390, 844}, const QString& bindings = QStringLiteral("animated: false")) {
        return ui.show(
            QStringLiteral("DeviceListView"), bindings,
            {{"authState", QVariant::fromValue(&authState)}, {"appearanceManager", QVariant::fromValue(&appearance)}},
            size.width(), size.height());
    }
    // Shows the dashboard (as showDashboard()) and waits until the card of the child `childId` shows.
    bool showDashboardWithCard(const std::string& childId, QSize size = {390, 844},
                               const QString& bindings = QStringLiteral("animated: false")) {
        if (!showDashboard(size, bindings)) return false;
        const std::string card = "childCard_" + childId;
        if (runUntil([&] { return ui.isShown(card.c_str()); })) return true;
        ADD_FAILURE() << "the card of " << childId << " never showed";
        return false;
    }
    // The screen's object; nullptr before the dashboard shows.
    DeviceListViewModel* dashboard() const {
        return ui.screen ? ui.screen->property("model").value<DeviceListViewModel*>() : nullptr;
    }
    // Lets what the screens put off until the events now queued have run (Qt.callLater) happen.
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    app::AuthState authState;
    app::AppearanceManager appearance;
    app::test::QmlHarness ui;
};

}  // namespace norvanta::parent::test
