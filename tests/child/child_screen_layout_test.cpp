// How the child screens look in the dark and in windows wider than a phone: boxes inside cards
// stay visible, the instructions' header keeps its lock beside its title, and the enrolment's
// starting spinner stays in the middle of its card.

#include "ChildTestSupport.h"
#include "QmlHarness.h"
#include "app/QmlModule.h"

#include <QColor>
#include <QTest>

#include <cmath>

namespace norvanta::child::test {
namespace {

using app::test::QmlHarness;

// Shares one ChildAppState and one QmlHarness between cases; tests replace the harness for each
// screen or width so nothing carries over from the previous window.
class ChildScreenLayoutTest : public ChildServicesTest {
protected:
    // The screens take childAppState as a QObject pointer, so the state is wrapped that way for
    // the harness's initial properties.
    QVariant stateProperty() { return QVariant::fromValue(static_cast<QObject*>(&state)); }
    void setDark(bool dark) {
        app::theme(harness->engine)->setProperty("dark", dark);
        // Lets anything queued by the theme change run before colours are read.
        QCoreApplication::processEvents();
    }
    // The surface of the card `item` is drawn on: the nearest ancestor holding a "cardSurface".
    static QQuickItem* cardSurfaceAround(QQuickItem* item) {
        // Walks upward from the parent and checks each ancestor's direct children, so the first
        // match is the nearest card; nullptr when no ancestor has one.
        for (QQuickItem* ancestor = item->parentItem(); ancestor; ancestor = ancestor->parentItem()) {
            for (QQuickItem* child : ancestor->childItems()) {
                if (child->objectName() == QLatin1String("cardSurface")) return child;
            }
        }
        return nullptr;
    }
    // Scene coordinates let items under different parents be compared.
    static QRectF sceneRect(QQuickItem* item) { return item->mapRectToScene(item->boundingRect()); }

    app::ChildAppState state;
    // Declared after state, so it is destroyed first and the shown screens never outlive the state
    // they were given.
    std::unique_ptr<QmlHarness> harness = std::make_unique<QmlHarness>();
};

TEST_F(ChildScreenLayoutTest, ABoxInsideACardStandsOutFromTheCardInLightAndDark) {
    struct Case {
        const char* name;
        const char* screen;
        const char* box;
    };
    const std::vector<Case> cases = {
        {"the enrolment code", "ChildEnrollmentView", "enrollmentCodeBox"},
        {"the DoH endpoint", "DoHInstructionsView", "instructionsEndpointBox"},
    };
    // Both screens are shown for an enrolled device.
    enroll(state, "https://dns.example/q/dev-1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness = std::make_unique<QmlHarness>();
        ASSERT_TRUE(harness->show(QLatin1String(c.screen), "", {{"childAppState", stateProperty()}}));
        QQuickItem* box = harness->find(c.box);
        ASSERT_NE(box, nullptr);
        QQuickItem* card = cardSurfaceAround(box);
        ASSERT_NE(card, nullptr) << "the box is not on a card";
        // The theme is switched on the already shown screen, so the colours are read after
        // changing to light and to dark.
        for (const bool dark : {false, true}) {
            SCOPED_TRACE(dark ? "dark" : "light");
            setDark(dark);
            const QColor boxColor = box->property("color").value<QColor>();
            const QColor cardColor = card->property("color").value<QColor>();
            // A translucent box would mix with the card beneath, so only an opaque one makes the
            // RGB comparison mean what is seen.
            EXPECT_EQ(boxColor.alpha(), 255);
            EXPECT_NE(boxColor.rgb(), cardColor.rgb())
                << "box and card are both " << boxColor.name().toStdString();
        }
    }
}

TEST_F(ChildScreenLayoutTest, TheInstructionsKeepTheirLockBesideTheTitleAtEveryWidth) {
    enroll(state, "https://dns.example/q/dev-1");
    // Two phone widths and one wider window, each at 768 high.
    for (const int width : {390, 430, 1024}) {
        SCOPED_TRACE(width);
        harness = std::make_unique<QmlHarness>();
        ASSERT_TRUE(harness->show("DoHInstructionsView", "", {{"childAppState", stateProperty()}}, width, 768));
        QQuickItem* lock = harness->findVisible("instructionsLock");
        QQuickItem* subtitle = harness->findVisible("instructionsSubtitle");
        ASSERT_NE(lock, nullptr);
        ASSERT_NE(subtitle, nullptr);
        // The lock's bottom must not pass the subtitle's top, meaning the lock sits beside the
        // title rather than spilling onto the line below.
        EXPECT_LE(sceneRect(lock).bottom(), sceneRect(subtitle).top())
            << "the lock reaches down to y " << sceneRect(lock).bottom() << ", the subtitle starts at "
            << sceneRect(subtitle).top();
    }
}

TEST_F(ChildScreenLayoutTest, TheStartingSpinnerStandsInTheMiddleOfTheCardAtEveryWidth) {
    for (const int width : {390, 430, 1024}) {
        SCOPED_TRACE(width);
        harness = std::make_unique<QmlHarness>();
        ASSERT_TRUE(harness->show("ChildEnrollmentView", "", {{"childAppState", stateProperty()}}, width, 932));
        // Tapping start and running pending loop work brings up the starting state before it is
        // looked for.
        harness->tap("startEnrollmentButton");
        loop.runPending();
        QCoreApplication::processEvents();
        QQuickItem* starting = harness->findVisible("startingState");
        QQuickItem* card = harness->findVisible("childEnrollmentCard");
        ASSERT_NE(starting, nullptr);
        ASSERT_NE(card, nullptr);
        // The layouts settle on the next frame.
        (void)QTest::qWaitFor([&] {
            return std::abs(sceneRect(starting).center().x() - sceneRect(card).center().x()) <= 1.0;
        });
        EXPECT_NEAR(sceneRect(starting).center().x(), sceneRect(card).center().x(), 1.0)
            << "the starting state is " << starting->width() << " wide in a card " << card->width() << " wide";
    }
    // The screen goes first so that the enrolment's polling ends with it, then its workers are let
    // finish on the loop.
    harness.reset();
    letPollingWorkersEnd(loop);
}

}  // namespace
}  // namespace norvanta::child::test
