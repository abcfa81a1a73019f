// Text from outside on the child's screens stays inside its box at any length: the enrolment code
// the service hands out and the endpoint it stores keep inside their cards, the QR code and every
// button stay in the window, and a card grows and shrinks with what it holds, also once it is shown.

#include "ChildTestSupport.h"
#include "QmlHarness.h"
#include "app/QmlModule.h"
#include "qt/OutsideTextSweep.h"

#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include <ostream>
#include <string>
#include <vector>

namespace norvanta::child::test {
namespace {

using app::test::QmlHarness;

using app::test::sweep::inside;
using app::test::sweep::sceneRect;

// Lets the window lay out what changed, as it does before it draws the next frame.
void settle(QQuickWindow& window) {
    for (int frame = 0; frame < 3; ++frame) {
        QCoreApplication::processEvents();
        (void)window.grabWindow();
    }
}

class ChildTextBoundsTest : public ChildServicesTest {
protected:
    // The enrolment's polling ends with the screen, also when a case failed half-way.
    ~ChildTextBoundsTest() override {
        harness.reset();
        letPollingWorkersEnd(loop);
    }
    QVariant stateProperty() { return QVariant::fromValue(static_cast<QObject*>(&state)); }

    std::unique_ptr<QmlHarness> harness = std::make_unique<QmlHarness>();
};

// Each field of outside text is a case of its own: a field's sweep looks at its screen with every
// hostile value in every look, which is much work for a busy machine, and one case for all of them
// came within seconds of its limit on a loaded one.
struct SweptField {
    std::size_t index;  // in ChildTextBoundsSweep::fields()
    const char* name;
};
void PrintTo(const SweptField& field, std::ostream* os) { *os << field.name; }

class ChildTextBoundsSweep : public ChildTextBoundsTest, public ::testing::WithParamInterface<SweptField> {
protected:
    std::vector<app::test::OutsideField> fields() {
        using app::test::OutsideKind;
        const auto enrolmentWithCode = [this](const std::string& code) {
            if (!harness->show("ChildEnrollmentView", "animated: false", {{"childAppState", stateProperty()}}))
                return false;
            const std::size_t asked = network.inits.size();
            harness->tap("startEnrollmentButton");
            loop.runPending();
            if (network.inits.size() != asked + 1) return false;
            network.inits.back().callback(recordFrom<records::InitEnrollmentResponse>(
                R"({"enrollment_code":)" + nlohmann::json(code).dump() + R"(,"device_id":"srv-42","expires_at":"x"})"));
            loop.runPending();
            QCoreApplication::processEvents();
            // An empty code leaves the screen at its start, with no code to show.
            return code.empty() || harness->isShown("enrollmentQRCode");
        };
        // The screen of the enrolled device, whose stored enrolment holds `value` where `field` says.
        enum class Stored { endpoint, baseUrl, deviceId };
        const auto enrolled = [this](const char* screen, Stored field) {
            return [this, screen, field](const std::string& value) {
                const QString text = QString::fromStdString(value);
                state.saveEnrollment(field == Stored::deviceId ? text : QStringLiteral("dev-1"),
                                     field == Stored::endpoint ? text : QStringLiteral("https://dns.example/q/dev-1"),
                                     field == Stored::baseUrl ? std::optional<QString>(text) : std::nullopt,
                                     std::nullopt);
                return harness->show(QLatin1String(screen), "", {{"childAppState", stateProperty()}});
            };
        };
        return {
            {"the enrolment code",
             enrolmentWithCode,
             {{"enrollmentCodeText", OutsideKind::Code}},
             {"enrollmentCodeBox", "enrollmentQRCode"}},
            {"the endpoint of the instructions",
             enrolled("DoHInstructionsView", Stored::endpoint),
             {{"instructionsEndpoint", OutsideKind::Code}}},
            {"the endpoint of the settings",
             enrolled("ChildSettingsView", Stored::endpoint),
             {{"endpointText", OutsideKind::Code}}},
            {"the base address of the settings",
             enrolled("ChildSettingsView", Stored::baseUrl),
             {{"baseUrlText", OutsideKind::Code}}},
            {"the device's identifier in the settings",
             enrolled("ChildSettingsView", Stored::deviceId),
             {{"deviceIdRow/settingsRowValue", OutsideKind::Name}}},
        };
    }
};

TEST_P(ChildTextBoundsSweep, KeepsItsTextInsideItsBoxAndEveryButtonInTheWindow) {
    const std::vector<app::test::OutsideField> all = fields();
    ASSERT_EQ(all.size(), 5u) << "a field without a case of its own, or a case without its field";
    app::test::sweepOutsideText(
        {all.at(GetParam().index)}, [this]() -> QmlHarness& { return *harness; },
        [this] {
            harness = std::make_unique<QmlHarness>();
            state.reset();
        },
        {QStringLiteral("enrollmentCodeBox"), QStringLiteral("instructionsEndpointBox")});
}

INSTANTIATE_TEST_SUITE_P(ChildFields, ChildTextBoundsSweep,
                         ::testing::Values(SweptField{0, "TheEnrolmentCode"},
                                           SweptField{1, "TheEndpointOfTheInstructions"},
                                           SweptField{2, "TheEndpointOfTheSettings"},
                                           SweptField{3, "TheBaseAddressOfTheSettings"},
                                           SweptField{4, "TheDevicesIdentifierInTheSettings"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The card of the settings' protection rows is as tall as its rows, in light and dark, and follows
// them when the stored endpoint grows onto more lines while the screen is shown.
TEST_F(ChildTextBoundsTest, TheProtectionCardFollowsItsRowsAlsoWhenTheEndpointGrowsWhileShown) {
    const auto cardMatchesRows = [&](const char* when) {
        SCOPED_TRACE(when);
        QQuickItem* card = harness->find("protectionSection/sectionCard");
        QQuickItem* surface = harness->find("protectionSection/sectionCard/cardSurface");
        QQuickItem* rows = harness->find("protectionSection/sectionRows");
        ASSERT_TRUE(card && surface && rows);
        const qreal padding = card->property("padding").toReal();
        EXPECT_NEAR(surface->height(), rows->height() + 2 * padding, 1.0)
            << "the card is " << surface->height() << " tall around rows " << rows->height() << " tall";
        EXPECT_TRUE(inside(sceneRect(harness->find("copyEndpointButton")), sceneRect(surface), false))
            << "the last row hangs below the card";
        EXPECT_TRUE(inside(sceneRect(harness->find("endpointText")), sceneRect(surface), false))
            << "the endpoint runs past the card";
        // No empty band: the card ends one padding below its last row.
        EXPECT_NEAR(sceneRect(surface).bottom(), sceneRect(harness->find("copyEndpointButton")).bottom() + padding, 1.0)
            << "the card ends at " << sceneRect(surface).bottom() << ", its last row at "
            << sceneRect(harness->find("copyEndpointButton")).bottom();
    };
    enroll(state, "https://dns.example/q/dev-1");
    for (const bool dark : {false, true}) {
        harness = std::make_unique<QmlHarness>();
        app::theme(harness->engine)->setProperty("dark", dark);
        state.saveEnrollment("dev-1", "https://dns.example/q/dev-1", std::nullopt, std::nullopt);
        ASSERT_TRUE(harness->show("ChildSettingsView", "animated: false", {{"childAppState", stateProperty()}}));
        settle(harness->window);
        cardMatchesRows(dark ? "dark, short endpoint" : "light, short endpoint");
        state.saveEnrollment("dev-1", QString("https://dns.example/q/") + QString(200, 'd'), std::nullopt,
                             std::nullopt);
        settle(harness->window);
        cardMatchesRows(dark ? "dark, the endpoint grew" : "light, the endpoint grew");
        state.saveEnrollment("dev-1", "https://dns.example/q/dev-1", std::nullopt, std::nullopt);
        settle(harness->window);
        cardMatchesRows(dark ? "dark, the endpoint shrank" : "light, the endpoint shrank");
    }
}

}  // namespace
}  // namespace norvanta::child::test
