// Text from outside on the child's screens stays inside its box at any length: the enrolment code
// the service hands out and the endpoint it stores keep inside their cards, the QR code and every
// button stay in the window, and a card grows and shrinks with what it holds, also once it is shown.

#include "ChildTestSupport.h"
#include "QmlHarness.h"
#include "app/QmlModule.h"

#include <QQuickWindow>
#include <QTest>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace norvanta::child::test {
namespace {

using app::test::QmlHarness;

QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(item->boundingRect()); }

// Lets the window lay out what changed, as it does before it draws the next frame.
void settle(QQuickWindow& window) {
    for (int frame = 0; frame < 3; ++frame) {
        QCoreApplication::processEvents();
        (void)window.grabWindow();
    }
}

bool inside(const QRectF& inner, const QRectF& outer) {
    constexpr qreal slack = 1.0;
    return inner.left() >= outer.left() - slack && inner.right() <= outer.right() + slack &&
           inner.top() >= outer.top() - slack && inner.bottom() <= outer.bottom() + slack;
}

std::string describe(const QRectF& r) {
    return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ") to (" + std::to_string(r.right()) +
           ", " + std::to_string(r.bottom()) + ")";
}

// The three lengths of outside text: a long line of words, a very long one, and one word as long.
struct Length {
    const char* name;
    std::string text;
};
std::vector<Length> lengths(const std::string& word) {
    auto words = [&](std::size_t count) {
        std::string text;
        while (text.size() < count) text += word + " ";
        return text.substr(0, count);
    };
    return {{"100 characters", words(100)}, {"5,000 characters", words(5000)}, {"one 5,000-character word", std::string(5000, 'W')}};
}

// True for a control a person presses: the shared Pressable and every control built on it.
bool isPressable(const QObject* object) {
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        if (QLatin1String(meta->className()).startsWith(QLatin1String("Pressable_QMLTYPE"))) return true;
    }
    return false;
}
bool shown(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() == 0) return false;
    }
    return true;
}
void collectButtons(QQuickItem* item, std::vector<QQuickItem*>& into) {
    if (!item->isVisible() || item->opacity() == 0) return;
    if (isPressable(item) && item->width() > 0 && item->height() > 0) into.push_back(item);
    for (QQuickItem* child : item->childItems()) collectButtons(child, into);
}

class ChildTextBoundsTest : public ChildServicesTest {
protected:
    // The enrolment's polling ends with the screen, also when a case failed half-way.
    ~ChildTextBoundsTest() override {
        harness.reset();
        letPollingWorkersEnd(loop);
    }
    QVariant stateProperty() { return QVariant::fromValue(static_cast<QObject*>(&state)); }

    // Every button shown on the screen lies inside the window once scrolled to, as a person would.
    void expectButtonsInsideWindow() {
        std::vector<QQuickItem*> buttons;
        collectButtons(harness->window.contentItem(), buttons);
        ASSERT_FALSE(buttons.empty());
        const QRectF window(QPointF(0, 0), harness->window.size());
        for (QQuickItem* button : buttons) {
            harness->scrollTo(button);
            EXPECT_TRUE(inside(sceneRect(button), window))
                << button->objectName().toStdString() << " lies at " << describe(sceneRect(button));
        }
    }
    void expectInside(const char* inner, const char* outer) {
        QQuickItem* item = harness->find(inner);
        QQuickItem* box = harness->find(outer);
        ASSERT_TRUE(item && box) << inner << " in " << outer;
        ASSERT_TRUE(shown(item)) << inner << " is not shown";
        EXPECT_TRUE(inside(sceneRect(item), sceneRect(box)))
            << inner << " is drawn at " << describe(sceneRect(item)) << ", " << outer << " at "
            << describe(sceneRect(box));
    }

    std::unique_ptr<QmlHarness> harness = std::make_unique<QmlHarness>();
};

TEST_F(ChildTextBoundsTest, OutsideTextStaysInsideItsCardAndLeavesEveryButtonInTheWindow) {
    struct Case {
        const char* name;
        // Shows the screen with `text` in the field.
        std::function<bool(const std::string& text)> show;
        const char* text;
        const char* box;
        std::vector<const char*> alsoInside;
    };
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
        return harness->isShown("enrollmentCodeText");
    };
    const auto withEndpoint = [this](const char* screen) {
        return [this, screen](const std::string& endpoint) {
            enroll(state, QString::fromStdString(endpoint));
            return harness->show(QLatin1String(screen), "", {{"childAppState", stateProperty()}});
        };
    };
    const std::vector<Case> cases = {
        {"the enrolment code", enrolmentWithCode, "enrollmentCodeText", "enrollmentCodeBox",
         {"enrollmentCodeBox", "enrollmentQRCode"}},
        {"the enrolment code on its card", enrolmentWithCode, "enrollmentCodeBox", "childEnrollmentCard",
         {"enrollmentQRCode"}},
        {"the endpoint of the instructions", withEndpoint("DoHInstructionsView"), "instructionsEndpoint",
         "instructionsEndpointBox", {}},
        {"the endpoint of the settings", withEndpoint("ChildSettingsView"), "endpointText",
         "protectionSection/sectionCard", {"copyEndpointButton"}},
    };
    for (const Case& c : cases) {
        for (const Length& length : lengths("K7P2QD")) {
            SCOPED_TRACE(std::string(c.name) + ", " + length.name);
            harness = std::make_unique<QmlHarness>();
            state.reset();
            ASSERT_TRUE(c.show(length.text));
            settle(harness->window);
            expectInside(c.text, c.box);
            const QRectF window(QPointF(0, 0), harness->window.size());
            for (const char* name : c.alsoInside) {
                expectInside(name, c.box == std::string("enrollmentCodeBox") ? "childEnrollmentCard" : c.box);
                QQuickItem* item = harness->find(name);
                harness->scrollTo(item);
                EXPECT_LE(sceneRect(item).right(), window.right() + 1) << name << " runs off the window";
                EXPECT_GE(sceneRect(item).left(), window.left() - 1) << name << " runs off the window";
            }
            expectButtonsInsideWindow();
        }
    }
}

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
        EXPECT_TRUE(inside(sceneRect(harness->find("copyEndpointButton")), sceneRect(surface)))
            << "the last row hangs below the card";
        EXPECT_TRUE(inside(sceneRect(harness->find("endpointText")), sceneRect(surface)))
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
