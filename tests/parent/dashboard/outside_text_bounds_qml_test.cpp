// Names, e-mails, codes and service texts stay inside their boxes on the parent's screens: the
// sweep gives every field that carries outside text each hostile value (very long, one unbroken
// word, line breaks, right-to-left, a long code, an IPv6 address, empty) and looks at every text
// and button of the screen at every width, light and dark. Also where the layout itself let a box
// outgrow its column.

#include "../family/FamilyTestSupport.h"
#include "DashboardTestSupport.h"
#include "QmlHarness.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"
#include "OutsideTextRows.h"
#include "qt/OutsideTextSweep.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using app::test::sweep::describe;
using app::test::sweep::inside;
using app::test::sweep::sceneRect;

// The three lengths of outside text: a long line of words, a very long one, and one word as long.
struct Length {
    const char* name;
    std::string text;
};
const std::vector<Length>& lengths() {
    // Built once, on the first call, and shared by every later caller.
    static const std::vector<Length> all = [] {
        // Repeats "Maximilian " (11 characters) until the text is at least `count` long, then cuts
        // it: for 100 that is ten repeats (110) cut to nine whole words plus "M"; for 5,000 it is
        // 455 repeats (5,005) cut to 5,000.
        auto words = [](std::size_t count) {
            std::string text;
            while (text.size() < count) text += "Maximilian ";
            return text.substr(0, count);
        };
        return std::vector<Length>{
            {"100 characters", words(100)}, {"5,000 characters", words(5000)}, {"one 5,000-character word", std::string(5000, 'W')}};
    }();
    return all;
}

class OutsideTextBoundsTest : public DashboardScreenTest {
public:
    // Hands the fixture's authState to QML as an object pointer wrapped in a QVariant.
    QVariant auth() { return QVariant::fromValue(&authState); }

    // The family's one child, named `name`, with five devices named `deviceName`, none online.
    static std::string childBody(const std::string& name, const std::string& deviceName = "Tablet") {
        // Each of the five devices, d-1 to d-5, gets the same hostile name; passing it through
        // nlohmann::json(...).dump() escapes quotes, backslashes and line breaks, so the body
        // stays valid JSON whatever the value.
        std::string devices;
        for (int i = 1; i <= 5; ++i) {
            devices += std::string(i > 1 ? "," : "") + R"({"id":"d-)" + std::to_string(i) +
                       R"(","parent_id":"p-1","device_name":)" + nlohmann::json(deviceName).dump() +
                       R"(,"device_type":"ios","doh_endpoint":"e","is_active":true,)"
                       R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"})";
        }
        return R"({"id":"c-1","family_id":"f-1","name":)" + nlohmann::json(name).dump() +
               R"(,"is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z",)"
               R"("devices":[)" + devices + R"(],)"
               R"("policy":{"id":"pol-1","child_id":"c-1","family_id":"f-1","is_blocked":false,)"
               R"("block_mode":"blacklist","blocked_domains":[],"allowed_domains":[],)"
               R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}})";
    }

    // The dashboard with the one child of childBody().
    bool showChildsCard(const std::string& name, const std::string& deviceName) {
        // Scripts the children list with this child alone, then shows the dashboard and reports
        // whether card c-1 appears.
        service.on("GET", childrenPath, json(200, R"({"children":[)" + childBody(name, deviceName) + "]}"));
        return showDashboardWithCard("c-1");
    }
    bool showSettings(const std::string& name, const std::string& email) {
        // Logs in with the hostile name and e-mail, because the settings screen reads the
        // account's name and e-mail from authState.
        authState.login("session-token", "p-1", email, name);
        return ui.show("SettingsView", "animated: false",
                       {{"authState", auth()}, {"appearanceManager", QVariant::fromValue(&this->appearance)}});
    }
    bool showAlert(const std::string& title, const std::string& message) {
        // The title and message are JSON-dumped so that they land in the QML property text as
        // quoted, escaped string literals, and any hostile value still parses as one string.
        return ui.show("AlertBox", "shown: true; animated: false; cancelText: \"Cancel\"; buttonText: \"Delete\"; "
                                   "destructive: true; title: " + QString::fromStdString(nlohmann::json(title).dump()) +
                                       "; message: " + QString::fromStdString(nlohmann::json(message).dump()));
    }

    // A console registered by hand whose instructions carry `platform`, `address`, one `step` and
    // the `note`.
    bool showInstructions(const std::string& platform, const std::string& address, const std::string& step,
                          const std::string& note = "Give it a minute.") {
        // The hostile values go into the answer's platform, dns_server_ip, the single step and the
        // note; the address and device fields are fixed.
        service.on(
            "POST", "/api/v1/enrollment/manual",
            json(200,
                 R"({"message":"ok","dns_server":"203.0.113.9","note":)" + nlohmann::json(note).dump() + R"(,)"
                 R"("device":{"id":"d-7","parent_id":"p-1","device_name":"TV","device_type":"smarttv","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"},)"
                 R"("setup_instructions":{"platform":)" +
                     nlohmann::json(platform).dump() + R"(,"dns_server_ip":)" + nlohmann::json(address).dump() +
                     R"(,"steps":[)" + nlohmann::json(step).dump() + "]}}"));
        // Then drives the form as a parent would (smart TV type, a name, the add button) and waits
        // for the instructions; any step that fails makes the helper return false.
        if (!ui.show("ManualEnrollmentView", "animated: false; childId: \"c-1\"")) return false;
        ui.tap("deviceType_smarttv");
        ui.type("manualDeviceNameField", "Den TV");
        ui.tap("addDeviceButton");
        return runUntil([&] { return ui.isShown("manualSetupInstructions"); });
    }

    void expectInside(const char* inner, const char* outer, bool acrossOnly = false) {
        // Both items must be visible; the assertion messages name whichever one is missing, and a
        // mismatch prints both rectangles in scene coordinates.
        QQuickItem* item = ui.findVisible(inner);
        QQuickItem* box = ui.findVisible(outer);
        ASSERT_TRUE(item) << "no " << inner;
        ASSERT_TRUE(box) << "no " << outer;
        EXPECT_TRUE(inside(sceneRect(item), sceneRect(box), acrossOnly))
            << inner << " is drawn at " << describe(sceneRect(item)) << ", " << outer << " at "
            << describe(sceneRect(box));
    }
};

// Each field is a case of its own: a field's sweep looks at its screen with every hostile value in
// every look, which is much work for a busy machine, and one case for all of them outran its limit.
class DashboardOutsideTextSweep;
using SweepRow = OutsideTextRow<DashboardOutsideTextSweep>;
// Each SweepRow becomes a test of its own, with its own time limit.
class DashboardOutsideTextSweep : public OutsideTextBoundsTest, public ::testing::WithParamInterface<SweepRow> {};

TEST_P(DashboardOutsideTextSweep, KeepsItsTextInsideItsBoxAndEveryButtonInTheWindow) {
    // The lambda runs between hostile values: it drops the shown screen and the scripted answers,
    // so each value is shown on a fresh screen.
    sweepRow(*this, GetParam(), ui,
             [this] {
                 ui.screen.reset();
                 service.clearScript();
             },
             {QStringLiteral("alertBox"), QStringLiteral("noteBox")});
}

using Sweep = DashboardOutsideTextSweep;
// Short names for the kind of text each checked field carries, used in the rows' lists of object
// names.
constexpr app::test::OutsideKind name = app::test::OutsideKind::Name;
constexpr app::test::OutsideKind sentence = app::test::OutsideKind::Sentence;
constexpr app::test::OutsideKind code = app::test::OutsideKind::Code;
// A row holds a test name, a function that shows its screen with a given hostile value, and the
// object names checked with their kinds; the generator uses the row's name as the test's suffix,
// so row names must be unique.
INSTANTIATE_TEST_SUITE_P(
    DashboardFields, DashboardOutsideTextSweep,
    ::testing::Values(
        SweepRow{"TheChildsNameOnTheDashboardCard",
                 [](Sweep& t, const std::string& s) { return t.showChildsCard(s, "Tablet"); },
                 {{"childCard_c-1/childName", name}}},
        SweepRow{"ADevicesNameOnTheDashboardCard",
                 [](Sweep& t, const std::string& s) { return t.showChildsCard("Mia", s); },
                 {{"childCard_c-1/deviceLabel", name}}},
        SweepRow{"TheAccountsName",
                 [](Sweep& t, const std::string& s) { return t.showSettings(s, "pat@example.com"); },
                 {{"accountDisplayName", name}}},
        SweepRow{"TheAccountsEmail",
                 [](Sweep& t, const std::string& s) { return t.showSettings("Pat Lee", s); },
                 {{"accountEmail", name}}},
        SweepRow{"TheChildsNameOnTheAddDeviceSheet",
                 [](Sweep& t, const std::string& s) {
                     // The child's name enters the sheet as a JSON-quoted QML string literal, as
                     // in showAlert.
                     return t.ui.show("AddDeviceSheet",
                                      "animated: false; childId: \"c-1\"; childName: " +
                                          QString::fromStdString(nlohmann::json(s).dump()),
                                      {{"authState", t.auth()}});
                 },
                 {{"addDeviceTitle", sentence}}},
        SweepRow{"TheConsolesPlatform",
                 [](Sweep& t, const std::string& s) { return t.showInstructions(s, "203.0.113.53", "Open settings"); },
                 {{"instructionsHeaderLine", sentence}, {"stepsHeading", sentence}}},
        SweepRow{"TheDnsAddress",
                 [](Sweep& t, const std::string& s) { return t.showInstructions("Smart TV", s, "Open settings"); },
                 {{"dnsServerAddress", code}}},
        SweepRow{"ASetUpStep",
                 [](Sweep& t, const std::string& s) { return t.showInstructions("Smart TV", "203.0.113.53", s); },
                 {{"setupStepText", sentence}}},
        SweepRow{"TheSetUpNote",
                 [](Sweep& t, const std::string& s) {
                     // Only the note varies here; the platform, address and step are fixed,
                     // ordinary values.
                     return t.showInstructions("Smart TV", "203.0.113.53", "Open settings", s);
                 },
                 {{"setupNote", sentence}}},
        SweepRow{"ANameAsABarsTitle",
                 [](Sweep& t, const std::string& s) {
                     // The hostile value is the bar's title, between fixed "Done" and "Edit"
                     // buttons.
                     return t.ui.show("SheetBar", "leadingText: \"Done\"; trailingText: \"Edit\"; title: " +
                                                      QString::fromStdString(nlohmann::json(s).dump()));
                 },
                 {{"navigationBarTitle", name}}},
        SweepRow{"AnAlertsTitleWithANameInIt",
                 [](Sweep& t, const std::string& s) { return t.showAlert("Delete " + s + "?", "Sure?"); },
                 {{"alertTitle", sentence}}},
        SweepRow{"AnAlertsMessageFromTheService",
                 [](Sweep& t, const std::string& s) { return t.showAlert("Error", s); },
                 {{"alertMessage", sentence}}}),
    [](const auto& info) { return std::string(info.param.name); });

// An alert's message taller than the window scrolls inside the alert, which stays in the window:
// scrolled to its end, the scroll view shows the message's last line, and the buttons stay in the
// alert.
TEST_F(OutsideTextBoundsTest, AnAlertsLongMessageScrollsToItsEndInsideTheAlert) {
    using app::test::sweep::paintedRect;
    using app::test::sweep::sceneRect;
    // " The end." is appended, so the message's last line is known text, even after the one-word
    // length.
    for (const Length& length : lengths()) {
        SCOPED_TRACE(length.name);
        ASSERT_TRUE(showAlert("Error", length.text + " The end."));
        // Lets layout and any animation finish before anything is measured.
        app::test::OutsideTextCheck(ui).settle();
        // The window's rectangle, starting at the scene origin so it can be compared with
        // sceneRect() values.
        const QRectF window(QPointF(0, 0), ui.window.size());
        QQuickItem* box = ui.find("alertBox");
        QQuickItem* scroll = ui.find("alertMessageScroll");
        QQuickItem* message = ui.find("alertMessage");
        ASSERT_TRUE(box && scroll && message);
        EXPECT_TRUE(inside(sceneRect(box), window, false)) << "the alert at " << describe(sceneRect(box));
        for (const char* button : {"confirmButton", "cancelConfirmationButton"}) {
            EXPECT_TRUE(inside(sceneRect(ui.find(button)), sceneRect(box), false)) << button << " is off the alert";
        }
        // Scrolled to its end, as far as the scroll view lets it go.
        const bool taller = scroll->property("contentHeight").toReal() > scroll->height();
        EXPECT_EQ(scroll->property("interactive").toBool(), taller) << "the message scrolls only when it is taller";
        // Scrolls to the end; the max with 0 keeps contentY from going negative for a short
        // message, e.g. content 80 in a view of 200 gives 0, not -120.
        scroll->setProperty("contentY", std::max<qreal>(0, scroll->property("contentHeight").toReal() - scroll->height()));
        app::test::OutsideTextCheck(ui).settle();
        const QRectF lastLine = paintedRect(message);
        // One pixel of slack allows for rounding between the painted and the scene rectangles.
        EXPECT_LE(lastLine.bottom(), sceneRect(scroll).bottom() + 1)
            << "the message ends at " << lastLine.bottom() << ", below what its scroll view shows (to "
            << sceneRect(scroll).bottom() << ")";
        EXPECT_GE(lastLine.bottom(), sceneRect(scroll).top()) << "the message's end is scrolled past";
        // Drops the alert, so the next length is shown fresh.
        ui.screen.reset();
    }
}

// The two choices of the add-device sheet put their chevrons in one column at phone width.
TEST_F(OutsideTextBoundsTest, TheAddDeviceChoicesLineUpTheirChevrons) {
    // Two phone widths and a wide window, all 844 high.
    for (const int width : {390, 430, 1024}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(ui.show("AddDeviceSheet", "animated: false; childId: \"c-1\"; childName: \"Mia\"", {{"authState", auth()}},
                            width, 844));
        // Lets the sheet lay out before the chevrons' positions are read.
        QCoreApplication::processEvents();
        QQuickItem* first = ui.find("scanOption/optionChevron");
        QQuickItem* second = ui.find("manualOption/optionChevron");
        ASSERT_TRUE(first && second);
        // The chevrons' right edges may differ by at most half a pixel.
        EXPECT_NEAR(sceneRect(first).right(), sceneRect(second).right(), 0.5)
            << "the chevrons end at " << sceneRect(first).right() << " and " << sceneRect(second).right();
        expectInside("manualOption/optionChevron", "manualOption");
        ui.screen.reset();
    }
}

// The home network's success banner keeps to the content column in a wide window.
TEST_F(OutsideTextBoundsTest, TheHomeNetworksBannerIsNoWiderThanItsColumn) {
    // The GET reports an IP that does not match, so the not-set-up view appears; the POST answers
    // 201, which leads to the success banner.
    service.on("GET", homeNetworkPath, json(200, R"({"current_ip":"198.51.100.4","ip_matches":false})"));
    service.on(
        "POST", homeNetworkPath,
        json(
            201,
            R"({"message":"created","home_network":{"id":"hn-1","parent_id":"p-1","name":"Home","public_ip":"198.51.100.4","is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},)"
            R"("policy":{"id":"hp-1","home_network_id":"hn-1","parent_id":"p-1","is_blocked":false,"block_mode":"blacklist","blocked_domains":[],"allowed_domains":[],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}})"));
    for (const int width : {390, 1024}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(ui.show("HomeNetworkView", "animated: false", {}, width, 768));
        ASSERT_TRUE(runUntil([&] { return ui.isShown("notSetUpView"); }));
        ui.tap("setUpHomeNetworkButton");
        // Setting up asks for confirmation in an alert, and this tap accepts it.
        ui.tap("confirmButton");
        ASSERT_TRUE(runUntil([&] { return ui.isShown("successBannerBox"); }));
        QCoreApplication::processEvents();
        // Checked with acrossOnly set, then the banner's width is compared with the status card's,
        // allowing one pixel for rounding.
        expectInside("successBannerBox", "setUpColumn", true);
        EXPECT_LE(sceneRect(ui.find("successBannerBox")).width(), sceneRect(ui.find("statusCard")).width() + 1);
        ui.screen.reset();
    }
}

}  // namespace
}  // namespace norvanta::parent::test
