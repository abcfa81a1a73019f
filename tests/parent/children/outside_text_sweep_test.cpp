// Every field of the child screens that shows text from outside (the child's name, a device's name,
// a site the child visited, a blocked or an allowed site, an unassigned device's name), driven
// with each hostile value in every window width and look: every painted text stays inside its box
// and the window, every button inside the window, a name keeps to one line and to its screen's
// alignment, a sentence holding a name wraps inside its box.

#include "ChildrenTestSupport.h"
#include "QmlHarness.h"
#include "parent/children/ChildDetailViewModel.h"
#include "parent/children/LinkDeviceViewModel.h"
#include "OutsideTextRows.h"
#include "qt/OutsideTextSweep.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using namespace std::chrono_literals;
using app::test::OutsideKind;
using app::test::OutsideText;

// Declared early because `SweepRow` names the fixture, and the fixture takes `SweepRow` as its
// parameter type.
class ChildOutsideTextSweep;
using SweepRow = OutsideTextRow<ChildOutsideTextSweep>;

// Each parameter row gives a function that shows a screen for one outside value, plus the texts to
// check. `sweepRow` calls it with each hostile value and calls `reset` between values.
class ChildOutsideTextSweep : public ChildScreenTest, public ::testing::WithParamInterface<SweepRow> {
public:
    // Each row overrides one field with designated initializers; the others keep these plain
    // defaults.
    struct Child {
        std::string name = "Mia";
        std::string deviceName = "iPad";
        std::string blockedSite = "blocked.example";
        std::string allowedSite = "allowed.example";
        std::string visitedSite = "www.tiktok.com";
        ChildDetailViewModel::Tab tab = ChildDetailViewModel::Tab::RealTime;
    };
    // Every outside value passes through `jsonText`, which writes it as a JSON string literal, so
    // quotes or control characters in a hostile value stay inside the string.
    static std::string childBody(const Child& child) {
        return R"({"id":"c-1","family_id":"f-1","name":)" + jsonText(child.name) +
               R"(,"birth_year":2012,"is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z",)"
               R"("devices":[{"id":"d-1","parent_id":"p-1","device_name":)" +
               jsonText(child.deviceName) +
               R"(,"device_type":"ios","doh_endpoint":"https://doh.example/d-1","is_active":true,"is_online":true,)"
               R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}],)"
               R"("policy":{"id":"pol-1","child_id":"c-1","family_id":"f-1","is_blocked":true,"block_mode":"whitelist",)"
               R"("blocked_domains":[)" +
               jsonText(child.blockedSite) + R"(],"allowed_domains":[)" + jsonText(child.allowedSite) +
               R"(],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}})";
    }
    // The newest call waiting: the screens of earlier values left theirs unanswered.
    template <class T, class Value>
    static void answerNewest(Pending<T>& pending, Value result) {
        // Screens left by earlier values may still have calls waiting, so the last one, the
        // newest, is answered.
        ASSERT_GT(pending.size(), 0u);
        pending.answer(std::move(result), pending.size() - 1);
    }
    // `runPending` delivers queued answers, then `processEvents` lets QML react to them.
    void settle() {
        loop.runPending();
        QCoreApplication::processEvents();
    }

    // The child detail screen of `child` on its tab, its activity holding one visit to
    // `child.visitedSite`, blocked and allowed.
    bool showChild(const Child& child) {
        if (!ui.show("ChildDetailView", "animated: false")) return false;
        auto* view = ui.screen->property("model").value<ChildDetailViewModel*>();
        if (!view) return false;
        // The same record is given directly and then used as the answer to `loadChild`, so both
        // paths see the same value.
        const auto record = readJson<records::ChildProfileWithDevices>(childBody(child));
        view->setChild(record);
        view->loadChild();
        answerNewest(client.child, record);
        settle();
        view->setSelectedTab(child.tab);
        settle();
        // Moving the loop two seconds ahead lets timed requests, such as the activity fetch, go
        // out before they are answered.
        loop.advance(2s);
        // Each visit is one log entry to the chosen site. Entries 1 and 2 are the same site, once
        // blocked and once allowed, so both activity lists show it.
        auto visit = [&](int id, bool blocked) {
            return R"({"id":)" + std::to_string(id) + R"(,"device_id":"d-1","parent_id":"p-1","domain":)" +
                   jsonText(child.visitedSite) + R"(,"query_type":"A","was_blocked":)" + (blocked ? "true" : "false") +
                   R"(,"timestamp":"2026-01-01T00:00:00Z"})";
        };
        const std::string activity = visit(1, true) + "," + visit(2, false);
        // Each answer is settled before `size` is checked again, so a log call made while settling
        // is answered too.
        while (client.logs.size() > 0) {
            answerNewest(client.logs, logs(activity));
            settle();
        }
        return true;
    }
    // An alert of the child screens on its own: what lies beneath an alert is covered.
    bool showAlert(const QString& title, const QString& message) {
        // Title and message are written as JSON string literals, which QML reads as string
        // literals, so a hostile value cannot close the property list.
        return ui.show("AlertBox", QStringLiteral("shown: true; animated: false; cancelText: \"Cancel\"; "
                                                  "buttonText: \"Delete\"; destructive: true; title: %1; message: %2")
                                       .arg(QString::fromStdString(jsonText(title.toStdString())),
                                            QString::fromStdString(jsonText(message.toStdString()))));
    }
    bool showDeleteQuestion(const std::string& name) {
        // The model is never shown; only its `deleteTitle` is used. It is kept in `detail` so that
        // `reset` frees it.
        detail = std::make_unique<ChildDetailViewModel>();
        detail->setChild(readJson<records::ChildProfileWithDevices>(childBody(Child{.name = name})));
        return showAlert(detail->deleteTitle(), QStringLiteral("This will remove the child profile."));
    }
    bool showUnlinkQuestion(const std::string& deviceName) {
        detail = std::make_unique<ChildDetailViewModel>();
        const auto record = readJson<records::ChildProfileWithDevices>(childBody(Child{.deviceName = deviceName}));
        detail->setChild(record);
        detail->loadChild();
        answerNewest(client.child, record);
        settle();
        detail->requestUnlink(QStringLiteral("d-1"));
        // If no confirmation is raised, the row fails instead of showing an alert without the
        // name.
        if (!detail->showUnlinkConfirmation()) return false;
        return showAlert(QStringLiteral("Unlink Device?"), detail->unlinkMessage());
    }
    bool showUnassigned(const std::string& deviceName) {
        if (!ui.show("LinkDeviceView", "animated: false; childId: \"c-1\"")) return false;
        // Settling first lets the sheet send its children request, which `answerNewest` then
        // answers.
        settle();
        answerNewest(
            client.children,
            readJson<records::ChildrenResponse>(
                R"({"unassigned_devices":[{"id":"d-9","parent_id":"p-1","device_name":)" + jsonText(deviceName) +
                R"(,"device_type":"android","doh_endpoint":"e","is_active":true,)"
                R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}]})"));
        settle();
        // The row for d-9 must be on screen, or the sweep would check nothing.
        return ui.isShown("unassignedRow_d-9");
    }
    bool showDeleteDeviceQuestion(const std::string& deviceName) {
        if (!showUnassigned(deviceName)) return false;
        auto* sheet = ui.screen->property("model").value<LinkDeviceViewModel*>();
        if (!sheet) return false;
        sheet->requestDelete(0);
        // The message is read before `reset` closes the sheet, so the alert is then shown on its
        // own.
        const QString message = sheet->deleteMessage();
        reset();
        return showAlert(QStringLiteral("Delete Device?"), message);
    }
    // Closing the screen and freeing `detail` before settling keeps one value's leftovers out of
    // the next value's checks.
    void reset() {
        ui.screen.reset();
        detail.reset();
        settle();
    }

    std::unique_ptr<ChildDetailViewModel> detail;
    app::test::QmlHarness ui;
};

// The rows and panels of these screens that hold text as a card does.
const std::vector<QString> childBoxes = {"childHeaderCard", "deviceCard",     "rowCard",
                                         "alertBox",        "slidingSurface", "navigationBar"};

TEST_P(ChildOutsideTextSweep, OutsideTextStaysInItsBox) {
    // Between values, `reset` clears the previous screen and model.
    sweepRow(
        *this, GetParam(), ui, [&] { reset(); }, childBoxes);
}

using Sweep = ChildOutsideTextSweep;
// `Name` texts must stay on one line and keep their alignment; `Sentence` texts may wrap inside
// their box.
constexpr OutsideKind name = OutsideKind::Name;
constexpr OutsideKind sentence = OutsideKind::Sentence;
// `sentenceWithName` marks the one text where the value appears inside a sentence. Each test is
// named after its row.
INSTANTIATE_TEST_SUITE_P(
    ChildScreens, ChildOutsideTextSweep,
    ::testing::Values(
        SweepRow{.name = "TheChildsName", .show = [](Sweep& t, const std::string& v) { return t.showChild({.name = v}); },
                 .texts = {{"childDetailView/navigationBarTitle", name},
                  {"childHeaderCard/childNameText", name},
                  {"blockedWarning", sentence}},
                 .sentenceWithName = "blockedWarning"},
        SweepRow{.name = "TheChildsNameInTheDeleteQuestion",
                 .show = [](Sweep& t, const std::string& v) { return t.showDeleteQuestion(v); }, .texts = {{"alertTitle", sentence}},
                 .sentenceWithName = "alertTitle"},
        SweepRow{"ADevicesName", [](Sweep& t, const std::string& v) { return t.showChild({.deviceName = v}); },
                 {{"deviceRow_d-1/deviceName", name}}},
        SweepRow{.name = "ADevicesNameInTheUnlinkQuestion",
                 .show = [](Sweep& t, const std::string& v) { return t.showUnlinkQuestion(v); }, .texts = {{"alertMessage", sentence}},
                 .sentenceWithName = "alertMessage"},
        SweepRow{"AVisitedSite", [](Sweep& t, const std::string& v) { return t.showChild({.visitedSite = v}); },
                 {{"recentActivityBox/rowDomain", name}}},
        SweepRow{"ABlockedSite", [](Sweep& t, const std::string& v) { return t.showChild({.blockedSite = v}); },
                 {{"blockedDomainText", name}}},
        SweepRow{"AnAllowedSite", [](Sweep& t, const std::string& v) { return t.showChild({.allowedSite = v}); },
                 {{"allowedDomainText", name}}},
        SweepRow{"ASiteOnTheBlockedTab",
                 [](Sweep& t, const std::string& v) {
                     // Only the visited site takes the value; the Sites Blocked tab lists it from
                     // the activity's blocked visit.
                     return t.showChild({.visitedSite = v, .tab = ChildDetailViewModel::Tab::SitesBlocked});
                 },
                 {{"rowDomain", name}}},
        SweepRow{"ASiteOnTheAllowedTab",
                 [](Sweep& t, const std::string& v) {
                     // Both fields take the value, so the site appears on the allowed list and in
                     // the activity shown on the Sites Allowed tab.
                     return t.showChild({.allowedSite = v, .visitedSite = v, .tab = ChildDetailViewModel::Tab::SitesAllowed});
                 },
                 {{"permanentAllowedBox/permanentDomain", name}}},
        SweepRow{"AnUnassignedDevicesName", [](Sweep& t, const std::string& v) { return t.showUnassigned(v); },
                 {{"unassignedRow_d-9/rowTitle", name}}},
        SweepRow{.name = "AnUnassignedDevicesNameInTheDeleteQuestion",
                 .show = [](Sweep& t, const std::string& v) { return t.showDeleteDeviceQuestion(v); },
                 .texts = {{"alertMessage", sentence}},
                 .sentenceWithName = "alertMessage"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
