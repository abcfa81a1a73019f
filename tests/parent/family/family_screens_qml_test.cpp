// The family screens wired to their objects: shown offscreen and operated by objectName and from
// the keyboard, against the scripted service.

#include "FamilyTestSupport.h"
#include "FocusRingCheck.h"
#include "Patience.h"
#include "QmlHarness.h"
#include "app/AuthState.h"
#include "app/ui/FocusReturn.h"
#include "records/DateFormats.h"
#include "records/DisplayValues.h"

#include <QAccessible>
#include <QFont>
#include <QQuickItem>
#include <QWindow>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

using Names = std::vector<std::string>;

class FamilyScreensTest : public ParentScreenTest {
protected:
    // The screen's "model" property, the view model its QML is bound to.
    QObject* model() const { return ui.screen->property("model").value<QObject*>(); }
    // An empty string when no item has that objectName, so a missing item fails the comparison
    // instead of crashing.
    QString accessibleName(const char* name) const {
        QQuickItem* item = ui.find(name);
        return item ? item->property("accessibleName").toString() : QString();
    }
    app::AuthState authState;
    app::test::QmlHarness ui;
};

TEST_F(FamilyScreensTest, TheJoinSheetIsFilledFromTheKeyboardAndChecksTheCode) {
    service.on("GET", invitePath + "/ABC123", json(200, R"({"valid":true,"family_name":"The Lees"})"));
    // The screen is shown with animated set to false, so sheets come and go without the slide and
    // fade that a later test waits for; authState is handed in as a property.
    ASSERT_TRUE(ui.show("JoinFamilyView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    EXPECT_EQ(ui.focused(), "inviteCodeField") << "the code field has the keyboard as the sheet opens";
    // Letters are shown in capitals; with five characters the validate button stays disabled, the
    // sixth enables it and puts it in the tab order.
    ui.type("inviteCodeField", "abc12");
    EXPECT_EQ(ui.text("inviteCodeField"), "ABC12");
    EXPECT_FALSE(ui.find("validateCodeButton")->isEnabled());
    ui.type("inviteCodeField", "3");
    EXPECT_EQ(ui.text("inviteCodeField"), "ABC123");
    EXPECT_EQ(ui.tabOrder(2), (Names{"validateCodeButton", "scanQRCodeButton"}));
    EXPECT_EQ(accessibleName("scanQRCodeButton"), "Scan QR Code");

    // Space then acts on the validate button, where this tab step ends.
    ASSERT_EQ(ui.tabOrder(1, true), (Names{"validateCodeButton"}));
    ui.press(Qt::Key_Space);
    // A valid code swaps the code card for the invitation and account cards; Join is still
    // disabled at this point.
    ASSERT_TRUE(runUntil([&] { return ui.isShown("validInvitationCard"); }));
    EXPECT_TRUE(ui.isShown("accountCard"));
    EXPECT_FALSE(ui.isShown("inviteCodeCard"));
    EXPECT_FALSE(ui.find("joinButton")->isEnabled());

    // Changing the code brings the code card back with the field empty.
    ui.tap("changeCodeButton");
    EXPECT_TRUE(ui.isShown("inviteCodeCard"));
    EXPECT_EQ(ui.text("inviteCodeField"), "");
}

TEST_F(FamilyScreensTest, TheCodeFieldShowsCapitalsWhenALetterIsTypedOverItsOwnCapital) {
    ASSERT_TRUE(ui.show("JoinFamilyView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    ui.type("inviteCodeField", "abcdef");
    ASSERT_EQ(ui.text("inviteCodeField"), "ABCDEF");
    // Shift+Left selects the last letter; F typed without Shift over its own capital must leave
    // the field, and the model's code, in capitals.
    ui.press(Qt::Key_Left, Qt::ShiftModifier);
    ASSERT_EQ(ui.find("inviteCodeField")->property("selectedText").toString(), "F");
    ui.press(Qt::Key_F);
    EXPECT_EQ(ui.text("inviteCodeField"), "ABCDEF");
    EXPECT_EQ(model()->property("inviteCode").toString(), "ABCDEF");
}

TEST_F(FamilyScreensTest, AMemberSwitchMovesOnceTheServiceConfirmsAndRemovalAsksFirst) {
    service.on("GET", familyPath, json(200, familyJson()));
    service.on("PUT", familyPath + "/members/m-2", json(200, R"({"message":"updated"})"));
    service.on("DELETE", familyPath + "/members/m-2", json(200, R"({"message":"removed"})"));
    ASSERT_TRUE(ui.show("FamilyMembersView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("memberRow_m-2"); }));
    EXPECT_TRUE(ui.isShown("familyHeaderCard"));
    EXPECT_TRUE(ui.isShown("invitationsSection"));
    EXPECT_TRUE(ui.isShown("createInvitationButton"));
    EXPECT_FALSE(ui.find("memberRow_m-1")->isEnabled()) << "the primary parent's own row does not open";
    // The name sits between the Unicode isolate marks U+2068 and U+2069, so its direction cannot
    // spill into ", Active".
    EXPECT_EQ(accessibleName("memberRow_m-2"), QStringLiteral("\u2068Sam\u2069, Active"));

    ui.tap("memberRow_m-2");
    ASSERT_TRUE(ui.isShown("familyMemberSheet"));
    QQuickItem* policies = ui.find("canManagePoliciesSwitch");
    EXPECT_FALSE(policies->property("checked").toBool());
    // The switch follows the confirmed value, so the tap alone moves nothing until the PUT is
    // answered.
    ui.tap("canManagePoliciesSwitch");
    EXPECT_FALSE(policies->property("checked").toBool()) << "nothing moves before the service answers";
    ASSERT_TRUE(runUntil([&] { return policies->property("checked").toBool(); }));
    EXPECT_EQ(nlohmann::json::parse(bodyOf(familyPath + "/members/m-2")),
              nlohmann::json::parse(R"({"can_manage_policies":true})"));

    ui.tap("removeFromFamilyButton");
    EXPECT_FALSE(ui.isShown("familyMemberSheet"));
    EXPECT_FALSE(ui.isShown("removeConfirmation"));
    // The question rises 0.3 s after the sheet has closed.
    loop.advance(platform::Seconds(0.3));
    ASSERT_TRUE(ui.isShown("removeConfirmation"));
    ui.tap("confirmButton");
    // The PUT above already counts as one request to this path, so two means the DELETE went out.
    ASSERT_TRUE(runUntil([&] { return requestsTo(familyPath + "/members/m-2") == 2; }));
}

TEST_F(FamilyScreensTest, ANewInvitationOpensOnCopyCodeWithItsRingClearOfTheText) {
    service.on("GET", familyPath, json(200, familyJson()));
    service.on(
        "POST", invitePath,
        json(
            201,
            R"({"invite_code":"XYZ789","expires_at":"2099-01-01T00:00:00Z","qr_data":"norvanta://join?code=XYZ789"})"));
    ASSERT_TRUE(ui.show("FamilyMembersView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("createInvitationButton"); }));
    // Focused with Tab as the reason, as a keyboard user would arrive, then activated with Space.
    ui.find("createInvitationButton")->forceActiveFocus(Qt::TabFocusReason);
    ui.press(Qt::Key_Space);
    ASSERT_TRUE(runUntil([&] { return ui.isShown("copyCodeButton"); }));
    // One more pass of events lets the sheet settle its focus before it is checked.
    QCoreApplication::processEvents();
    ASSERT_EQ(ui.focused(), "copyCodeButton");
    // The ring must be drawn whole and must not overlap the button's text.
    EXPECT_TRUE(focusRingShowsWhole(ui.window));
    EXPECT_TRUE(focusRingClearOfContent(ui.window));
}

TEST_F(FamilyScreensTest, TheRemovalQuestionOpensOnCancelHoweverTheMemberSheetGoes) {
    // How the question comes up once "Remove from Family" has the focus in the member sheet, and
    // whether the person is in another window meanwhile (no item of this one has the active focus).
    struct Case {
        const char* name;
        // away: another window is active, so no item of this one has active focus. sameTurn: the
        // removal request and the question happen in one turn of the event loop, before the sheet
        // can close.
        bool away;
        bool sameTurn;
    };
    const Case cases[] = {
        {"Return, the sheet gone before the question rises", false, false},
        {"the sheet going in the same turn as the question rises", false, true},
        {"the sheet going as the question rises, the person in another window", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service.on("GET", familyPath, json(200, familyJson()));
        // Without animated set to false, so the sheet's slide and the question's fade really run,
        // which the waits below allow for.
        ASSERT_TRUE(ui.show("FamilyMembersView", "", {{"authState", QVariant::fromValue(&authState)}}));
        ASSERT_TRUE(runUntil([&] { return ui.isShown("memberRow_m-2"); }));
        ui.find("memberRow_m-2")->forceActiveFocus(Qt::TabFocusReason);
        // Return on the row opens Sam's sheet with its first switch focused.
        ui.press(Qt::Key_Return);
        ASSERT_TRUE(ui.isShown("familyMemberSheet"));
        ASSERT_EQ(ui.focused(), "canManageDevicesSwitch");
        ASSERT_EQ(ui.tabOrder(3), (Names{"canManagePoliciesSwitch", "accountActiveSwitch", "removeFromFamilyButton"}));

        // Declared outside the branch, so it lives until it is hidden after the question has
        // risen.
        QWindow elsewhere;
        if (c.away) {
            elsewhere.resize(100, 100);
            elsewhere.show();
            elsewhere.requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
        }
        if (c.sameTurn) {
            // Both calls go straight to the model, before any event is processed.
            QMetaObject::invokeMethod(model(), "requestRemoval");
            model()->setProperty("showRemoveConfirmation", true);
        } else {
            // Return on the focused "Remove from Family" button.
            ui.press(Qt::Key_Return);
        }
        // Passes the 0.3 s delay before the question rises.
        loop.advance(platform::Seconds(0.3));
        // The slide and the fade run on the animation clock: wait for them, briefly.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !ui.isShown("familyMemberSheet"); }, norvanta::testing::patienceMs));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ui.find("removeConfirmation")->opacity() == 1; }, norvanta::testing::patienceMs));
        // Back to the screen's window, so the check below sees where the focus went while it was
        // away.
        if (c.away) {
            elsewhere.hide();
            ui.window.requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&ui.window));
        }
        EXPECT_EQ(ui.focused(), "cancelConfirmationButton");
        // Return on Cancel dismisses the question; the further second of loop time lets any
        // pending removal fire, yet none may be sent.
        ui.press(Qt::Key_Return);
        EXPECT_FALSE(ui.find("removeConfirmation")->property("shown").toBool());
        loop.advance(platform::Seconds(1));
        EXPECT_EQ(requestsTo(familyPath + "/members/m-2"), 0u) << "Return at the question removed the member";
        EXPECT_TRUE(ui.isShown("memberRow_m-2"));
    }
}

TEST_F(FamilyScreensTest, CancellingAnInvitationFromTheKeyboardHandsTheFocusToTheOneThatTakesItsPlace) {
    // The family as the service gives it with these invitations pending.
    const auto familyWith = [](const Names& codes) {
        // Rebuilt through nlohmann because familyJson turns an empty invitation string into its
        // default invitation; only this way can the last step list none.
        auto family = nlohmann::json::parse(familyJson());
        family["pending_invitations"] = nlohmann::json::array();
        for (const auto& code : codes)
            family["pending_invitations"].push_back(
                nlohmann::json::parse(invitationJson("i-" + code, code, "2099-01-01T00:00:00Z")));
        return family.dump();
    };
    // Cancelled in turn: a middle one (the next takes its place), the last one (the one before it),
    // the only one left (the button that invites).
    struct Step {
        std::string cancelled;
        Names remaining;
        std::string focused;
    };
    const Step steps[] = {
        {"BBB222", {"AAA111", "CCC333"}, "invitationRow_CCC333/cancelInvitationButton"},
        {"CCC333", {"AAA111"}, "invitationRow_AAA111/cancelInvitationButton"},
        {"AAA111", {}, "createInvitationButton"},
    };
    // One answer per load, taken in order: the first load, then for each step the cancellation and
    // the reload after it.
    service.on("GET", familyPath, json(200, familyWith({"AAA111", "BBB222", "CCC333"})));
    for (const Step& step : steps) {
        service.on("DELETE", invitePath + "/" + step.cancelled, json(200, R"({"message":"cancelled"})"));
        service.on("GET", familyPath, json(200, familyWith(step.remaining)));
    }
    ASSERT_TRUE(ui.show("FamilyMembersView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("invitationRow_BBB222"); }));
    ui.find("invitationRow_BBB222/cancelInvitationButton")->forceActiveFocus(Qt::TabFocusReason);
    // The first load counts one; each cancellation adds the reload that follows it.
    std::size_t loads = 1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.cancelled);
        const std::string row = "invitationRow_" + step.cancelled;
        ASSERT_TRUE(ui.find((row + "/cancelInvitationButton").c_str())->hasActiveFocus());
        ui.press(Qt::Key_Space);
        ++loads;
        // The family reloads behind its loading view before the invitation goes.
        ASSERT_TRUE(runUntil([&] { return requestsTo(familyPath) == loads && ui.isShown("familyScroll"); }));
        QCoreApplication::processEvents();
        // The cancelled row is gone from the item tree, not merely hidden.
        EXPECT_FALSE(ui.find(row.c_str()));
        QQuickItem* expected = ui.find(step.focused.c_str());
        ASSERT_TRUE(expected) << step.focused;
        EXPECT_TRUE(expected->hasActiveFocus()) << "the focus is on " << ui.focused().toStdString();
    }
}

// The family's two lists travelled by key on a short window: Up, Down, Home and End go from row to
// row of one list (its end is no way into the other), and each row reached shows its ring in view.
TEST_F(FamilyScreensTest, TheMembersAndTheInvitationsAreTravelledByKey) {
    // Twelve members, m-0 the primary and m-1 to m-11 ordinary, on a window only 560 high, so the
    // list scrolls and the ring checks test that scrolling.
    std::string members;
    for (int n = 0; n < 12; ++n) {
        members += (n ? "," : "") + memberJson("m-" + std::to_string(n), n ? "member" : "primary",
                                               "Parent " + std::to_string(n), R"("email":"p@example.com")");
    }
    std::string invitations;
    for (const char* code : {"AAA111", "BBB222", "CCC333"}) {
        invitations += (invitations.empty() ? "" : ",") + invitationJson(std::string("i-") + code, code, "2099-01-01T00:00:00Z");
    }
    service.on("GET", familyPath, json(200, familyJson(true, members, invitations)));
    ASSERT_TRUE(ui.show("FamilyMembersView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}, 390,
                        560));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("memberRow_m-0"); }));
    QCoreApplication::processEvents();
    struct Press {
        Qt::Key key;
        const char* focused;
    };
    const auto travel = [&](const char* start, const std::vector<Press>& presses) {
        // Starts on the row's first control, focused with Tab as the reason.
        QQuickItem* first = app::FocusReturn::firstControlIn(ui.find(start));
        ASSERT_TRUE(first) << start << " holds no control";
        first->forceActiveFocus(Qt::TabFocusReason);
        for (const Press& press : presses) {
            ui.press(press.key);
            QCoreApplication::processEvents();
            QQuickItem* expected = ui.find(press.focused);
            ASSERT_TRUE(expected) << press.focused;
            // The row itself or a control inside it may hold the focus.
            EXPECT_TRUE(expected->hasActiveFocus() || expected->isAncestorOf(ui.window.activeFocusItem()))
                << QTest::toString(press.key) << " went to " << ui.focused().toStdString() << ", not " << press.focused;
            // After each key the focused row must be scrolled wholly into view.
            EXPECT_TRUE(focusRingShowsWhole(ui.window)) << "after " << QTest::toString(press.key);
        }
    };
    // The primary parent's row (the viewer's own) opens nothing and takes no focus: Home stops at the
    // first row that does.
    travel("memberRow_m-1", {{Qt::Key_Down, "memberRow_m-2"},
                             {Qt::Key_End, "memberRow_m-11"},
                             {Qt::Key_Down, "memberRow_m-11"},
                             {Qt::Key_Up, "memberRow_m-10"},
                             {Qt::Key_Home, "memberRow_m-1"},
                             {Qt::Key_Up, "memberRow_m-1"}});
    // Down, End, Home and Up stay within the three invitations.
    travel("invitationRow_AAA111", {{Qt::Key_Down, "invitationRow_BBB222"},
                                    {Qt::Key_End, "invitationRow_CCC333"},
                                    {Qt::Key_Home, "invitationRow_AAA111"},
                                    {Qt::Key_Up, "invitationRow_AAA111"}});
}

// The time left of a pending invitation counts down on screen while nothing reloads, in the row
// that is already there: a cancel button that has the keyboard keeps it.
TEST_F(FamilyScreensTest, AnInvitationsTimeLeftCountsDownInPlace) {
    // 150 seconds ahead of the loop's clock, 2 minutes 30 seconds, shown as "Expires in 2m".
    const std::string expiry = records::formatRfc3339Utc(loop.now() + std::chrono::seconds(150));
    service.on("GET", familyPath, json(200, familyJson(true, "", invitationJson("i-1", "ABC123", expiry))));
    ASSERT_TRUE(ui.show("FamilyMembersView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("invitationRow_ABC123"); }));
    QQuickItem* row = ui.find("invitationRow_ABC123");
    QQuickItem* cancel = ui.find("invitationRow_ABC123/cancelInvitationButton");
    cancel->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui.text("invitationRow_ABC123/invitationTimeLeft"), "Expires in 2m");

    const struct {
        int seconds;
        const char* shown;
    } steps[] = {{31, "Expires in 1m"}, {60, "Expires in 0m"}, {60, "Expired"}};
    for (const auto& step : steps) {
        loop.advance(platform::Seconds(step.seconds));
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.text("invitationRow_ABC123/invitationTimeLeft"), step.shown);
        // The same item pointer each time, so the text changes in place, which is how the cancel
        // button keeps the focus.
        EXPECT_EQ(ui.find("invitationRow_ABC123"), row) << "the row is redrawn, not made anew";
        EXPECT_TRUE(cancel->hasActiveFocus());
    }
    // Only the first load: the countdown runs without reloading.
    EXPECT_EQ(requestsTo(familyPath), 1u);
}

// A long name or e-mail uses the width there is, in the family's list and in the member sheet
// (where the value takes the room beside its label up to the sheet's inner edge), and an e-mail
// keeps what names whose address it is: its whole "@domain" where that fits beside a "…", else the
// domain's end, the site's own name.
TEST_F(FamilyScreensTest, ALongNameOrEmailUsesTheWidthThereIsAndKeepsTheEmailsDomainInSight) {
    const QString longName = QStringLiteral("Maximilian Alexander Hohenzollern-Sigmaringen von Habsburg-Lothringen");
    struct Email {
        const char* address;
        const char* shownEnd;  // what the shown text ends with, whatever the width
    };
    const Email emails[] = {
        {"maximilian.alexander.hohenzollern-sigmaringen.von.habsburg-lothringen@example.com", "@example.com"},
        {"max@mail.accounts.family-services.hohenzollern-sigmaringen.habsburg-lothringen.wittelsbach.wettin."
         "nassau-oranien.oldenburg-gottorp.evil.example",
         "evil.example"},
    };
    // A wide window and a narrow one.
    const QSize sizes[] = {{1024, 768}, {390, 844}};
    // The text is one line inside its box, and a text that is cut short fills nearly all of the box.
    const auto expectFills = [](QQuickItem* text, const char* what) {
        // Cut when the Text reports truncation or its text holds an ellipsis, U+2026, put in by
        // the e-mail's own shortening.
        const bool cut = text->property("truncated").toBool() || text->property("text").toString().contains(QChar(0x2026));
        const qreal painted = text->property("contentWidth").toReal();
        const qreal room = text->width() - text->property("leftPadding").toReal() -
                           text->property("rightPadding").toReal();
        // The font's pixel size stands for one character's width: a cut text may leave at most one
        // and a half of those unused.
        const qreal oneCharacter = text->property("font").value<QFont>().pixelSize();
        // Half a pixel of slack for rounding.
        EXPECT_LE(painted, room + 0.5) << what << " runs past its box";
        if (cut) {
            EXPECT_GE(painted, room - 1.5 * oneCharacter) << what << " is cut short with " << room - painted << " of "
                                                          << room << " unused";
        }
        EXPECT_EQ(text->property("lineCount").toInt(), 1) << what;
    };
    // Strips left-to-right marks, U+200E, before comparing.
    const auto shown = [](QQuickItem* text) { return text->property("text").toString().remove(QChar(0x200E)); };
    // What the e-mail's line draws (its text, not cut further by the Text) ends with `end`.
    const auto expectDomainShown = [&](QQuickItem* text, const char* end) {
        // The Text itself must not cut the line, or the domain end it is checked for could be
        // lost.
        EXPECT_FALSE(text->property("truncated").toBool()) << "the domain is cut: " << shown(text).toStdString();
        EXPECT_TRUE(shown(text).endsWith(QString::fromUtf8(end))) << shown(text).toStdString();
        EXPECT_TRUE(shown(text).contains(QLatin1Char('@'))) << shown(text).toStdString();
    };
    for (const QSize& size : sizes) {
        for (const Email& email : emails) {
            SCOPED_TRACE(std::to_string(size.width()) + " " + email.address);
            service.clearScript();
            service.on("GET", familyPath,
                       json(200, familyJson(true, memberJson("m-1", "primary", "Pat Lee") + "," +
                                                      memberJson("m-2", "member", longName.toStdString(),
                                                                 std::string(R"("email":")") + email.address + "\""))));
            ASSERT_TRUE(ui.show("FamilyMembersView", "animated: false",
                                {{"authState", QVariant::fromValue(&authState)}}, size.width(), size.height()));
            ASSERT_TRUE(runUntil([&] { return ui.isShown("memberRow_m-2/memberEmail"); }));
            QCoreApplication::processEvents();
            QQuickItem* listed = ui.find("memberRow_m-2/memberEmail");
            expectDomainShown(listed, email.shownEnd);
            expectFills(listed, "the listed e-mail");
            // The accessible name is the whole address, whatever is drawn.
            if (QAccessibleInterface* read = QAccessible::queryAccessibleInterface(listed)) {
                EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(email.address));
            } else {
                ADD_FAILURE() << "the e-mail is not read out";
            }

            ui.tap("memberRow_m-2");
            ASSERT_TRUE(ui.isShown("familyMemberSheet"));
            QCoreApplication::processEvents();
            for (const char* name : {"memberNameValue", "memberEmailValue"}) {
                SCOPED_TRACE(name);
                QQuickItem* value = ui.findVisible(name);
                ASSERT_TRUE(value);
                QQuickItem* row = value->parentItem();
                // The label is the row's first child item.
                QQuickItem* label = row->childItems().front();
                // From beside its label up to the sheet's inner edge.
                EXPECT_NEAR(value->x() + value->width(), row->width(), 0.5);
                // It starts no more than 16.5 px right of the label's end.
                EXPECT_LE(value->x(), label->x() + label->width() + 16.5);
                expectFills(value, name);
            }
            expectDomainShown(ui.findVisible("memberEmailValue"), email.shownEnd);
            // A binding loop leaves a text measured for a width it no longer has.
            for (const std::string& warning : ui.warnings) ADD_FAILURE() << "QML warning: " << warning;
            ui.warnings.clear();
        }
    }
}

// An e-mail none of whose characters can be seen never leaves its row blank: in the list and on the
// member's sheet it is written out as the member's name would be.
TEST_F(FamilyScreensTest, AnEmailOfInvisibleCharactersAloneIsWrittenOutAsANameIs) {
    struct Invisible {
        const char* name;
        const char* text;
    };
    // Four e-mails with no visible character, each also used as the member's name.
    const Invisible values[] = {
        {"zero-width spaces", "\u200B\u200B\u200B"},
        {"joiners and a direction mark", "\u200D\u2060\u200E"},
        {"a filler", "\u3164"},
        {"blanks", "   "},
    };
    const auto shown = [](QQuickItem* text) { return text->property("text").toString().remove(QChar(0x200E)); };
    const auto expectWrittenOut = [&](QQuickItem* email, QQuickItem* name, const char* where) {
        ASSERT_TRUE(email);
        ASSERT_TRUE(name);
        // The e-mail shortens its own text where the row is narrow; a name is elided as it is drawn.
        QString written = shown(email);
        // A trailing ellipsis from the e-mail's own shortening is dropped, leaving a prefix of the
        // written-out form.
        if (written.endsWith(QChar(0x2026))) written.chop(1);
        // The e-mail is written out in U+ form, and the name, written out the same way, starts
        // with what the e-mail shows.
        EXPECT_TRUE(written.startsWith(QLatin1String("U+")) && shown(name).startsWith(written))
            << where << ": the e-mail reads «" << shown(email).toStdString() << "», the name «"
            << shown(name).toStdString() << "»";
        // The row must draw something, and what it shows must hold a visible character.
        EXPECT_GT(email->property("contentWidth").toReal(), 0) << where << ": the e-mail row draws nothing";
        EXPECT_TRUE(records::hasVisibleCharacter(shown(email).toStdString()))
            << where << ": nothing of «" << shown(email).toStdString() << "» can be seen";
    };
    for (const Invisible& value : values) {
        SCOPED_TRACE(value.name);
        service.clearScript();
        service.on("GET", familyPath,
                   json(200, familyJson(true, memberJson("m-1", "primary", "Pat Lee") + "," +
                                                  memberJson("m-2", "member", value.text,
                                                             std::string(R"("email":")") + value.text + "\""))));
        ASSERT_TRUE(ui.show("FamilyMembersView", "animated: false", {{"authState", QVariant::fromValue(&authState)}}));
        ASSERT_TRUE(runUntil([&] { return ui.isShown("memberRow_m-2/memberEmail"); }));
        QCoreApplication::processEvents();
        expectWrittenOut(ui.find("memberRow_m-2/memberEmail"), ui.find("memberRow_m-2/memberName"), "the list");

        ui.tap("memberRow_m-2");
        ASSERT_TRUE(ui.isShown("familyMemberSheet"));
        QCoreApplication::processEvents();
        expectWrittenOut(ui.findVisible("memberEmailValue"), ui.findVisible("memberNameValue"), "the sheet");
    }
}

TEST_F(FamilyScreensTest, CreatingTheHomeNetworkConfirmsThenShowsItWithTheBanner) {
    // The not-set-up answer: a current IP, no network yet.
    service.on("GET", homeNetworkPath, json(200, R"({"current_ip":"198.51.100.4","ip_matches":false})"));
    service.on(
        "POST", homeNetworkPath,
        json(
            201,
            R"({"message":"created","home_network":{"id":"hn-1","parent_id":"p-1","name":"Home","public_ip":"198.51.100.4","is_active":true,"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"},)"
            R"("policy":{"id":"hp-1","home_network_id":"hn-1","parent_id":"p-1","is_blocked":false,"block_mode":"blacklist","blocked_domains":[],"allowed_domains":[],"created_at":"2026-01-01T00:00:00Z","updated_at":"2026-01-01T00:00:00Z"}})"));
    ASSERT_TRUE(ui.show("HomeNetworkView", "animated: false"));
    ASSERT_TRUE(runUntil([&] { return ui.isShown("notSetUpView"); }));
    EXPECT_EQ(ui.text("notSetUpCurrentIP"), "198.51.100.4");
    // Setting up asks first; confirming sends the POST that creates the network and its policy.
    ui.tap("setUpHomeNetworkButton");
    ASSERT_TRUE(ui.isShown("createConfirmation"));
    ui.tap("confirmButton");
    ASSERT_TRUE(runUntil([&] { return ui.isShown("setUpView"); }));
    EXPECT_EQ(ui.text("statusTitle"), "Connected");
    EXPECT_TRUE(ui.isShown("successBanner"));
    // The banner is gone after three seconds of loop time, while the policy and console setup
    // cards stay.
    loop.advance(platform::Seconds(3));
    EXPECT_FALSE(ui.isShown("successBanner"));
    EXPECT_TRUE(ui.isShown("policyCard"));
    EXPECT_TRUE(ui.isShown("consoleSetupCard"));
    ui.find("setupInstructionsLink")->forceActiveFocus(Qt::TabFocusReason);
    // Space on the focused link opens the instructions page with its back button focused; Escape
    // closes it and returns the focus to the link.
    ui.press(Qt::Key_Space);
    EXPECT_TRUE(ui.isShown("setupInstructionsPage"));
    EXPECT_EQ(ui.focused(), "instructionsBackButton");
    ui.press(Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ui.isShown("setupInstructionsPage"));
    EXPECT_EQ(ui.focused(), "setupInstructionsLink") << "the focus is back on the way to the page";
}

}  // namespace
}  // namespace norvanta::parent::test
