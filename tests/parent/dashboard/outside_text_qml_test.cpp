// Names and errors from the service drawn as the characters they are: a child's name, a device's
// name and a service error that look like markup, from the dashboard's card through the child's
// screen (its bar, header and device rows) to its error alert, never reshape the text and never
// make the screens fetch an address that the text names.

#include "DashboardTestSupport.h"
#include "Patience.h"
#include "QmlHarness.h"
#include "SilentServer.h"
#include "app/AppearanceManager.h"
#include "app/AuthState.h"

#include <QFontMetricsF>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace norvanta::parent::test {
namespace {

using norvanta::testing::SilentServer;

// The server's address for plain HTTP, which the engine would fetch an image over.
std::string httpOrigin(const SilentServer& server) { return "http" + server.origin().substr(std::string("https").size()); }

// Takes every connection waiting at `server` now, and says how many there were.
int drain(SilentServer& server) {
    int count = 0;
    while (server.acceptOne(std::chrono::milliseconds(0))) ++count;
    return count;
}

class OutsideTextTest : public DashboardScreenTest {
protected:
    // The family's one child, named `name`, with one device named `deviceName`.
    static std::string childBody(const std::string& name, const std::string& deviceName) {
        return R"({"id":"c-1","family_id":"f-1","name":)" + nlohmann::json(name).dump() +
               R"(,"is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z",)"
               R"("devices":[{"id":"d-1","parent_id":"p-1","device_name":)" +
               nlohmann::json(deviceName).dump() +
               R"(,"device_type":"ios","doh_endpoint":"e","is_active":true,)"
               R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}],)"
               R"("policy":{"id":"pol-1","child_id":"c-1","family_id":"f-1","is_blocked":false,)"
               R"("block_mode":"blacklist","blocked_domains":[],"allowed_domains":[],)"
               R"("created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}})";
    }

    // The text item `name` holds `literal`, and lays it out as those characters on one line: the
    // natural width of rich text would be that of what the markup draws (a bold "Mia", a lone
    // "&", two short lines, an image).
    void expectDrawnAsTyped(const char* name, const QString& literal) {
        SCOPED_TRACE(name);
        QQuickItem* item = ui.find(name);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->property("text").toString(), literal);
        const QFontMetricsF metrics(item->property("font").value<QFont>());
        EXPECT_NEAR(item->implicitWidth(), metrics.horizontalAdvance(literal), 2.0)
            << "laid out as something else; text format " << item->property("textFormat").toInt();
    }

    // True once the screens' engine has asked `server` for an image: a rich text that shows one,
    // made after every text under test, so that their fetches, had there been any, went first.
    bool engineFetchesFrom(SilentServer& server) {
        QQmlComponent component(&ui.engine);
        component.setData(QStringLiteral("import QtQuick\nText { textFormat: Text.RichText; text: \"<img src='%1/"
                                         "probe.png'>\" }\n")
                              .arg(QString::fromStdString(httpOrigin(server)))
                              .toUtf8(),
                          QUrl());
        probe.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!probe) {
            ADD_FAILURE() << component.errorString().toStdString();
            return false;
        }
        probe->setParentItem(ui.window.contentItem());
        return QTest::qWaitFor([&] { return server.acceptOne(std::chrono::milliseconds(0)); }, testing::patienceMs);
    }

    std::unique_ptr<QQuickItem> probe;
};

TEST_F(OutsideTextTest, NamesAndErrorsThatLookLikeMarkupAreDrawnAsTheirCharacters) {
    SilentServer imageHost;
    SilentServer probeHost;
    ASSERT_TRUE(imageHost.ok() && probeHost.ok());
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"a bold tag", "<b>Mia</b>"},
        {"a line break", "a<br>b"},
        {"an image from elsewhere", "<img src='" + httpOrigin(imageHost) + "/x.png'>Tab"},
        {"an entity", "&amp;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString literal = QString::fromStdString(c.text);
        service.clearScript();
        service.on("GET", childrenPath, json(200, R"({"children":[)" + childBody(c.text, c.text) + "]}"));
        service.on("GET", childrenPath + "/c-1", json(200, childBody(c.text, c.text)));
        service.on("PUT", childrenPath + "/c-1/policy", json(400, nlohmann::json{{"error", c.text}}.dump()));
        ASSERT_TRUE(showDashboard());
        ASSERT_TRUE(runUntil([&] { return ui.isShown("childCard_c-1/deviceLabel"); }));
        expectDrawnAsTyped("childCard_c-1/childName", literal);
        expectDrawnAsTyped("childCard_c-1/deviceLabel", literal);

        ui.tap("childCard_c-1/childArea");
        ASSERT_TRUE(runUntil([&] { return ui.isShown("childDetailView/deviceRow_d-1"); }));
        expectDrawnAsTyped("childDetailView/navigationBarTitle", literal);
        expectDrawnAsTyped("childDetailView/childNameText", literal);
        expectDrawnAsTyped("childDetailView/deviceRow_d-1/deviceName", literal);

        // Blocking the internet fails with the service's error in the alert.
        ui.tap("blockInternetSwitch");
        ASSERT_TRUE(runUntil([&] { return ui.isShown("childDetailView/errorAlert"); }));
        expectDrawnAsTyped("childDetailView/errorAlert/alertMessage", literal);
    }
    ASSERT_TRUE(engineFetchesFrom(probeHost)) << "the check cannot see a fetch";
    EXPECT_EQ(drain(imageHost), 0) << "a name or an error made the screens fetch the address it names";
}

}  // namespace
}  // namespace norvanta::parent::test
