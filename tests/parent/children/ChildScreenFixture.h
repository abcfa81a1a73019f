#pragma once

// What the tests of Mia's screen share. ChildScreenFixture: her screen made by its QML, as the
// dashboard presents it (a sheet) or on its own, answered by the counting client, with the moves
// that bring what the screen polls for (the activity every 2 seconds, the devices every 15).
// MiaAtTheService: what the scripted HTTPS service holds of her, which a test changes while the
// screen, opened from the dashboard, polls it.

#include "ChildScreenRows.h"
#include "ChildrenTestSupport.h"
#include "QmlHarness.h"
#include "TestService.h"
#include "dashboard/DashboardTestSupport.h"
#include "parent/children/ChildDetailViewModel.h"

#include <QCoreApplication>
#include <QPoint>
#include <QQuickItem>
#include <QSignalSpy>
#include <QSize>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace norvanta::parent::test {

// Mia's screen in a window, against the counting client: she has two devices (d-1, d-2), blocks
// blocked-1.com and blocked-2.com and allows a.com and b.com.
class ChildScreenFixture : public ChildScreenTest {
public:
    using ChildScreenTest::client;
    using ChildScreenTest::loop;

    enum class Shown { asSheet, alone };

    // Opens Mia's screen in a window of `size`, presented as the dashboard presents it (a sheet)
    // or on its own, with the pointer over its bar, and answers the load of her devices and sites.
    // The first poll of her activity, sent as her devices came, stays unanswered.
    void open(QSize size, Shown shown = Shown::asSheet) {
        if (shown == Shown::asSheet) {
            ASSERT_TRUE(harness.show(QStringLiteral("Item"),
                                     QStringLiteral("SheetPresenter { objectName: \"childSheet\"; animated: false;"
                                                    " sheet: Component { ChildDetailView { animated: false } } }"),
                                     {}, size.width(), size.height()));
            QQuickItem* presenter = harness.find("childSheet");
            ASSERT_TRUE(presenter);
            closes = std::make_unique<QSignalSpy>(presenter, SIGNAL(dismissRequested()));
            presenter->setProperty("presented", true);
            QCoreApplication::processEvents();
        } else {
            ASSERT_TRUE(harness.show(QStringLiteral("ChildDetailView"), QStringLiteral("animated: false"), {},
                                     size.width(), size.height()));
        }
        QQuickItem* screen = harness.find("childDetailView");
        ASSERT_TRUE(screen) << "no child's screen is shown";
        view = screen->property("model").value<ChildDetailViewModel*>();
        ASSERT_TRUE(view);
        moveAway();
        view->setChild(readJson<records::ChildProfileWithDevices>(childJson("")));
        view->loadChild();
        client.child.answer(readJson<records::ChildProfileWithDevices>(
            childJson(devices({"d-1", "d-2"}),
                      policyJson(false, "blacklist", R"("blocked-1.com","blocked-2.com")", R"("a.com","b.com")"))));
        settle();
    }
    void TearDown() override {
        if (view) view->stopAllTimers();
    }

    // Runs what is due and lets the window lay out and draw a frame, as it would before the
    // person's next move: positioners place their rows only then.
    void settle() { settleWindow(loop, harness.window); }
    // The next poll of the list on screen brings `json` entries.
    void poll(const std::string& json) {
        loop.advance(std::chrono::seconds(2));
        ASSERT_GT(client.logs.size(), 0u) << "no poll is out";
        client.logs.answer(logs(json), client.logs.size() - 1);
        settle();
    }
    // The next status check brings these devices, and Mia's sites when `policy` is given.
    void refreshDevices(const std::vector<std::string>& ids, const std::string& policy = "") {
        loop.advance(std::chrono::seconds(15));
        ASSERT_GT(client.child.size(), 0u) << "no refresh of the devices is out";
        client.child.answer(readJson<records::ChildProfileWithDevices>(childJson(devices(ids), policy)));
        settle();
    }
    // The tab `tab`, just chosen, shows the activity `json` it asked for; the pointer then leaves.
    void tabShows(const char* tab, const std::string& json) {
        ASSERT_GT(client.logs.size(), 0u) << "choosing " << tab << " fetched nothing";
        client.logs.answer(logs(json), client.logs.size() - 1);
        settle();
        moveAway();
    }
    // The pointer over the screen's bar, above the tab's content: it holds nothing.
    void moveAway() {
        QTest::mouseMove(&harness.window, QPoint(int(harness.window.width()) / 2, 10));
        settle();
    }
    // How often the sheet asked to be closed; -1 when the screen is not a sheet.
    int sheetCloses() const { return closes ? int(closes->count()) : -1; }

    app::test::QmlHarness harness;
    ChildDetailViewModel* view = nullptr;
    std::unique_ptr<QSignalSpy> closes;
};

inline void PrintTo(ChildScreenFixture::Shown shown, std::ostream* os) {
    *os << (shown == ChildScreenFixture::Shown::asSheet ? "as a sheet" : "alone");
}

// Mia's own path at the service.
inline const std::string miaPath = childrenPath + "/c-1";

// d-1 … d-n.
inline std::vector<std::string> deviceIds(int count) {
    std::vector<std::string> ids;
    for (int i = 1; i <= count; ++i) ids.push_back("d-" + std::to_string(i));
    return ids;
}

// What the service holds of Mia: her devices (each named "Tablet <id>", every one online but
// `offline`), her sites (`policy`) and her activity, which each device that reports it answers.
// The service's threads read it while the test changes it; the answers hold it, so that a request
// that comes while the test ends reads what is still there.
class MiaAtTheService {
public:
    MiaAtTheService(std::vector<std::string> devices, std::string policy, std::string offline = "")
        : state_(std::make_shared<State>(std::move(devices), std::move(policy), std::move(offline))) {}

    std::string child() const { return state_->child(); }
    std::string family() const { return R"({"children":[)" + child() + "]}"; }
    std::string logs() const {
        std::lock_guard lock(state_->mutex);
        return R"({"logs":[)" + state_->logs + "]}";
    }
    void setDevices(std::vector<std::string> devices) {
        std::lock_guard lock(state_->mutex);
        state_->devices = std::move(devices);
    }
    void remove(const std::string& id) {
        std::lock_guard lock(state_->mutex);
        std::erase(state_->devices, id);
    }
    // Her activity: log entries, newest first, without the list around them.
    void setLogs(std::string entries) {
        std::lock_guard lock(state_->mutex);
        state_->logs = std::move(entries);
    }
    // An entry that comes newer than all the others.
    void addLog(const std::string& entry) {
        std::lock_guard lock(state_->mutex);
        state_->logs = entry + (state_->logs.empty() ? "" : ",") + state_->logs;
    }

    // Scripts `service` to answer from what it holds whenever asked: the family, Mia, and the
    // activity of each of her devices, which those in `reporting` answer with hers and the others
    // with none.
    void answerAt(norvanta::testing::TestService& service, const std::vector<std::string>& reporting) const {
        using norvanta::testing::RecordedRequest;
        std::vector<std::string> all;
        {
            std::lock_guard lock(state_->mutex);
            all = state_->devices;
        }
        service.on("GET", childrenPath, [state = state_](const RecordedRequest&) {
            return app::test::json(200, R"({"children":[)" + state->child() + "]}");
        });
        service.on("GET", miaPath,
                   [state = state_](const RecordedRequest&) { return app::test::json(200, state->child()); });
        for (const auto& id : all) {
            const bool reports = std::find(reporting.begin(), reporting.end(), id) != reporting.end();
            service.on("GET", "/api/v1/devices/" + id + "/logs", [state = state_, reports](const RecordedRequest&) {
                std::lock_guard lock(state->mutex);
                return app::test::json(200, R"({"logs":[)" + (reports ? state->logs : "") + "]}");
            });
        }
    }

private:
    struct State {
        State(std::vector<std::string> devices, std::string policy, std::string offline)
            : devices(std::move(devices)), policy(std::move(policy)), offline(std::move(offline)) {}
        std::string child() const {
            std::lock_guard lock(mutex);
            std::string json;
            for (const auto& id : devices) {
                json += (json.empty() ? "" : ",") + deviceJson(id, "Tablet " + id, true, id != offline);
            }
            return childJson(json, policy);
        }
        mutable std::mutex mutex;
        std::vector<std::string> devices;
        const std::string policy;
        const std::string offline;
        std::string logs;
    };
    std::shared_ptr<State> state_;
};

}  // namespace norvanta::parent::test
