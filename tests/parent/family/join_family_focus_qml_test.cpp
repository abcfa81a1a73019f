// The join sheet's two steps from the keyboard and the mouse: the step that appears takes the focus
// from the one that went, and shows it, however the code was sent for checking.

#include "FamilyTestSupport.h"
#include "QmlHarness.h"
#include "app/AuthState.h"

#include <QColor>
#include <QQuickItem>

#include <string>

namespace norvanta::parent::test {
namespace {

struct SendCase {
    const char* name;
    // The keys that send the typed code from its field.
    std::vector<Qt::Key> keys;
};
void PrintTo(const SendCase& c, std::ostream* os) { *os << c.name; }

class JoinFamilyScreen : public ParentScreenTest {
protected:
    static void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Whether the focused text field shows that it has the focus: its outline in the focus colour.
    ::testing::AssertionResult fieldShowsFocus(const char* name) {
        QQuickItem* field = ui.window.activeFocusItem();
        if (!field || field->objectName() != QLatin1String(name)) {
            return ::testing::AssertionFailure() << "the focus is on " << ui.focused().toStdString() << ", not " << name;
        }
        auto* background = field->property("background").value<QQuickItem*>();
        auto* border = background ? background->property("border").value<QObject*>() : nullptr;
        if (!border) return ::testing::AssertionFailure() << name << " has no outline";
        const QColor ring = app::theme(ui.engine)->property("focusRing").value<QColor>();
        if (border->property("color").value<QColor>() != ring) {
            return ::testing::AssertionFailure() << name << "'s outline is not in the focus colour";
        }
        return ::testing::AssertionSuccess();
    }
    app::AuthState authState;
    app::test::QmlHarness ui;
};

class JoinFamilyFocus : public JoinFamilyScreen, public ::testing::WithParamInterface<SendCase> {};

TEST_P(JoinFamilyFocus, TheAccountStepTakesTheFocusAndChangeGivesItBackToTheCodeField) {
    service.on("GET", invitePath + "/ABC123", json(200, R"({"valid":true,"family_name":"The Lees"})"));
    ASSERT_TRUE(ui.show("JoinFamilyView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    ui.type("inviteCodeField", "abc123");
    for (const Qt::Key key : GetParam().keys) ui.press(key);
    ASSERT_TRUE(runUntil([&] { return ui.isShown("validInvitationCard"); }));
    settle();
    EXPECT_TRUE(fieldShowsFocus("displayNameField")) << "the code went with its card; the first field of the account follows";

    ui.press(Qt::Key_Backtab);
    ASSERT_EQ(ui.focused(), "changeCodeButton");
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(ui.isShown("inviteCodeCard"));
    settle();
    EXPECT_TRUE(fieldShowsFocus("inviteCodeField")) << "\"Change\" went with its card; the emptied code field follows";
}

// With the mouse: a click on "Validate Code" shows the account step, whose name field takes the
// focus; a real press and release on "Change" then brings back the code field, and what is typed
// next goes into it, not into the hidden "Your Name" field.
TEST_F(JoinFamilyScreen, ChangeClickedWithTheMouseSendsTypingToTheCodeField) {
    service.on("GET", invitePath + "/ABC123", json(200, R"({"valid":true,"family_name":"The Lees"})"));
    ASSERT_TRUE(ui.show("JoinFamilyView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    ui.type("inviteCodeField", "abc123");
    ui.tap("validateCodeButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("validInvitationCard"); }));
    settle();
    ASSERT_EQ(ui.focused().toStdString(), "displayNameField");

    QQuickItem* change = ui.findVisible("changeCodeButton");
    ASSERT_TRUE(change);
    const QPoint centre = change->mapToScene(QPointF(change->width() / 2, change->height() / 2)).toPoint();
    QTest::mousePress(&ui.window, Qt::LeftButton, {}, centre);
    QTest::mouseRelease(&ui.window, Qt::LeftButton, {}, centre);
    ASSERT_TRUE(ui.isShown("inviteCodeCard"));
    settle();
    EXPECT_TRUE(fieldShowsFocus("inviteCodeField"));

    for (const char c : std::string("xyz789")) QTest::keyClick(&ui.window, c);
    EXPECT_EQ(ui.focused().toStdString(), "inviteCodeField");
    EXPECT_EQ(ui.text("inviteCodeField").toStdString(), "XYZ789");
    EXPECT_EQ(ui.text("displayNameField").toStdString(), "") << "the typing went into the hidden name field";
}

INSTANTIATE_TEST_SUITE_P(Table, JoinFamilyFocus,
                         ::testing::Values(SendCase{"ReturnInTheCodeField", {Qt::Key_Return}},
                                           SendCase{"SpaceOnValidateCode", {Qt::Key_Tab, Qt::Key_Space}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace norvanta::parent::test
