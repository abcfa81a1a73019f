// The add-child form (the birth-year table, the button's state, what is sent, success and failure,
// and the form on screen from the keyboard) and the rename form.

#include "ChildrenTestSupport.h"
#include "QmlHarness.h"
#include "doubles/LogCapture.h"
#include "parent/children/AddChildViewModel.h"
#include "parent/children/ChildAge.h"
#include "parent/children/EditChildNameViewModel.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace norvanta::parent::test {
namespace {

// parseBirthYear accepts one optional sign, leading zeros and the whole int64 range. It rejects
// surrounding whitespace, any non-ASCII digit and anything past the range. For example,
// "9223372036854775808" is INT64_MAX plus one, so it yields nullopt rather than wrapping.
TEST(BirthYearTest, ParseTable) {
    struct Case {
        const char* name;
        const char* text;
        // The value parseBirthYear must return; nullopt means no year could be read.
        std::optional<std::int64_t> sent;
    };
    const Case cases[] = {
        {"empty text", "", std::nullopt},
        {"four digits", "2016", 2016},
        {"plus sign", "+2016", 2016},
        {"minus sign", "-44", -44},
        {"leading zeros", "002016", 2016},
        {"zero", "0", 0},
        {"a future year", "2090", 2090},
        {"space before", " 2016", std::nullopt},
        {"space after", "2016 ", std::nullopt},
        {"letters mixed in", "20a6", std::nullopt},
        {"a sign alone", "-", std::nullopt},
        {"two signs", "+-5", std::nullopt},
        {"largest value", "9223372036854775807", INT64_MAX},
        {"smallest value", "-9223372036854775808", INT64_MIN},
        {"beyond the range", "9223372036854775808", std::nullopt},
        {"below the range", "-9223372036854775809", std::nullopt},
        {"arabic-indic digits", "\u0662\u0660\u0661\u0666", std::nullopt},
    };
    for (const auto& c : cases) {
        // Tags any failing expectation with the case's name, so the failing row of the table can
        // be found.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseBirthYear(c.text), c.sent);
    }
}

class AddChildViewTest : public ChildScreenTest {
protected:
    AddChildViewTest() {
        // Counts how often the form reports an added child, so tests can check it fires once or
        // not at all.
        form.setOnChildAdded([this] { ++added; });
    }
    AddChildViewModel form;
    int added = 0;
};

TEST_F(AddChildViewTest, CreatesWithTheTrimmedNameAndTheReadBirthYear) {
    EXPECT_FALSE(form.canCreate());
    form.createChild();
    EXPECT_EQ(client.count("createChild"), 0u) << "an empty name sends nothing";
    form.setName(QStringLiteral("  \u3164\u200B"));
    EXPECT_FALSE(form.canCreate()) << "a name with nothing visible is no name";
    form.createChild();
    EXPECT_EQ(client.count("createChild"), 0u);
    form.setName(QStringLiteral("\u00A0 Mia Rose\t"));
    EXPECT_TRUE(form.canCreate());
    form.setBirthYear(QStringLiteral("2016 "));
    form.createChild();
    EXPECT_EQ(client.last("createChild").arguments, (std::vector<std::string>{"Mia Rose", "<none>", "<none>"}));
    EXPECT_EQ(form.name(), QStringLiteral("\u00A0 Mia Rose\t")) << "the field keeps what was typed";
    EXPECT_TRUE(form.isLoading());
    // While a request is out, canCreate is false and a second createChild is ignored, so the count
    // stays at one.
    EXPECT_FALSE(form.canCreate()) << "no second request while one is out";
    form.createChild();
    EXPECT_EQ(client.count("createChild"), 1u);
}

// The form on screen, from the keyboard alone: a leading space typed into the name does not reach
// the service, and a name of spaces leaves the button disabled.
class AddChildScreenTest : public ChildScreenTest {
protected:
    void SetUp() override {
        // An ASSERT in SetUp stops the test before any key is sent if the view cannot be shown.
        ASSERT_TRUE(harness.show(QStringLiteral("AddChildView"), QStringLiteral("animated: false")));
    }
    void typeKeys(const std::string& keys) {
        // Each character goes to whichever item holds focus, so focus decides which field receives
        // the text.
        for (const char c : keys) QTest::keyClick(&harness.window, c);
    }
    app::test::QmlHarness harness;
};

TEST_F(AddChildScreenTest, TypedLeadingSpaceIsNotSent) {
    QQuickItem* button = harness.findVisible("createChildButton");
    ASSERT_TRUE(button);
    // Focus starts in the name field, so the typed keys need no click first.
    ASSERT_EQ(harness.focused(), QStringLiteral("nameField"));
    typeKeys("   ");
    EXPECT_FALSE(button->isEnabled()) << "spaces alone are no name";
    typeKeys("Mia ");
    EXPECT_TRUE(button->isEnabled());
    QTest::keyClick(&harness.window, Qt::Key_Tab);  // the birth year
    typeKeys("2016");
    QTest::keyClick(&harness.window, Qt::Key_Tab);
    ASSERT_EQ(harness.focused(), QStringLiteral("createChildButton"));
    QTest::keyPress(&harness.window, Qt::Key_Space);
    QTest::keyRelease(&harness.window, Qt::Key_Space);
    // Lets queued work run so the request reaches the client double before it is counted.
    loop.runPending();
    ASSERT_EQ(client.count("createChild"), 1u);
    // The typed "   Mia " is sent as "Mia", trimmed at both ends. "2016" parses, so it fills the
    // third argument.
    EXPECT_EQ(client.last("createChild").arguments, (std::vector<std::string>{"Mia", "<none>", "2016"}));
}

TEST_F(AddChildViewTest, SuccessLogsTheChildTellsOnceAndCloses) {
    QSignalSpy closed(&form, &AddChildViewModel::dismissRequested);
    platform::LogCapture capture;
    form.setName(QStringLiteral("Leo"));
    form.setBirthYear(QStringLiteral("+2018"));
    form.createChild();
    // The plus sign is accepted by the parse, and the year is sent without it.
    EXPECT_EQ(client.last("createChild").arguments[2], "2018");
    client.created.answer(readJson<records::ChildProfileWithDevices>(
        R"({"id":"c-7","family_id":"f-1","name":"Leo","is_active":true,"created_at":"x","updated_at":"y"})"));
    // The answer is delivered through the loop, so the log line, the callback and the dismiss are
    // only checked after runPending.
    loop.runPending();
    EXPECT_TRUE(capture.contains("[AddChildView] Child created successfully: Leo (id: c-7)"));
    EXPECT_EQ(added, 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(form.isLoading());
}

// "Cancel" while the child is being created: the form is gone when the answer comes, but the
// child exists, so its line is written and the presenter told.
TEST_F(AddChildViewTest, AChildCreatedAfterCancelIsStillLoggedAndReported) {
    platform::LogCapture capture;
    // The form lives on the heap so it can be destroyed while its request is still out.
    auto closing = std::make_unique<AddChildViewModel>();
    closing->setOnChildAdded([this] { ++added; });
    closing->setName(QStringLiteral("Leo"));
    closing->createChild();
    closing->cancel();
    // The form is gone before the answer arrives. The expectations below show that the log line
    // and the onChildAdded callback still happen.
    closing.reset();
    client.created.answer(readJson<records::ChildProfileWithDevices>(
        R"({"id":"c-7","family_id":"f-1","name":"Leo","is_active":true,"created_at":"x","updated_at":"y"})"));
    loop.runPending();
    EXPECT_TRUE(capture.contains("[AddChildView] Child created successfully: Leo (id: c-7)"));
    EXPECT_EQ(added, 1);
}

TEST_F(AddChildViewTest, FailureShowsTheErrorAndKeepsTheForm) {
    QSignalSpy closed(&form, &AddChildViewModel::dismissRequested);
    form.setName(QStringLiteral("Leo"));
    form.setBirthYear(QStringLiteral("2018"));
    form.createChild();
    // A server error carries a message that the form must show as it stands.
    client.created.fail(client::NetworkError::serverError("Too many children"));
    loop.runPending();
    EXPECT_TRUE(form.showError());
    EXPECT_EQ(form.errorMessage(), "Too many children");
    EXPECT_EQ(form.name(), "Leo");
    EXPECT_EQ(form.birthYear(), "2018");
    // After the failure, loading is over and the fields are kept, so the same request can be sent
    // again without retyping.
    EXPECT_TRUE(form.canCreate());
    EXPECT_EQ(added, 0);
    EXPECT_EQ(closed.count(), 0);
}

TEST(EditChildNameViewTest, StartsFromTheCurrentNameAndHandsOverTheTrimmedText) {
    EditChildNameViewModel form;
    QString handed;
    int saves = 0;
    form.setOnSave([&](const QString& name) {
        handed = name;
        ++saves;
    });
    QSignalSpy closed(&form, &EditChildNameViewModel::dismissRequested);
    form.setCurrentName(QStringLiteral("Mia"));
    // appear copies the current name into the field.
    form.appear();
    EXPECT_EQ(form.name(), "Mia");
    form.setName(QString());
    EXPECT_FALSE(form.canSave());
    form.setName(QStringLiteral(" \u3000\u2060"));
    EXPECT_FALSE(form.canSave()) << "a name with nothing visible cannot be saved";
    form.setName(QStringLiteral(" Mia  Rose\u00A0"));
    EXPECT_TRUE(form.canSave());
    form.save();
    // Only the outer blanks are trimmed, including the trailing no-break space. The double space
    // inside the name is kept.
    EXPECT_EQ(handed, "Mia  Rose");
    EXPECT_EQ(closed.count(), 1);
    form.cancel();
    // cancel closes the form, emitting dismissRequested a second time, but never calls onSave.
    EXPECT_EQ(saves, 1) << "cancel hands nothing over";
    EXPECT_EQ(closed.count(), 2);
}

// The child renamed elsewhere while the form is open: the field follows until the person edits it,
// so that "Save" does not put the old name back; from then on what they typed stays.
TEST(EditChildNameViewTest, FollowsARenameElsewhereUntilThePersonEdits) {
    EditChildNameViewModel form;
    form.setCurrentName(QStringLiteral("Mia"));
    form.appear();
    // The field has not been edited yet, so it follows the new current name.
    form.setCurrentName(QStringLiteral("Mia Rose"));
    EXPECT_EQ(form.name(), "Mia Rose") << "an untouched form kept the name of before the rename";
    form.setName(QStringLiteral("Mia Rose Lee"));
    // Once setName has been called, later renames no longer touch the field.
    form.setCurrentName(QStringLiteral("Mia R."));
    EXPECT_EQ(form.name(), "Mia Rose Lee") << "a rename elsewhere replaced what the person typed";
    // Shown again, the form starts from the name of now.
    form.appear();
    EXPECT_EQ(form.name(), "Mia R.");
}

}  // namespace
}  // namespace norvanta::parent::test
