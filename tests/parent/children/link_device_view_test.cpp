// The link device sheet: the first frame's loading row, the unassigned devices of the answer (never
// its children), a load that failed, linking, deleting with its confirmation, and enrolment
// completion.

#include "ChildrenTestSupport.h"
#include "QmlHarness.h"
#include "dashboard/DashboardTestSupport.h"
#include "parent/children/LinkDeviceViewModel.h"

#include <QQuickItem>
#include <QSignalSpy>

#include <memory>

namespace norvanta::parent::test {
namespace {

const std::string childrenAnswer =
    R"({"children":[{"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"y","devices":[)" +
    deviceJson("d-child") + R"(]}],"unassigned_devices":[)" + deviceJson("u-1", "iPad", true, std::nullopt, "") + "," +
    deviceJson("u-2", "PS5", false, std::nullopt, "Den console") + "," + deviceJson("u-1", "iPad") + "]}";

// One sheet for child c-1 is shared by the tests. `linked` counts how often the sheet told its
// presenter that a device was linked or deleted.
class LinkDeviceViewTest : public ChildScreenTest {
protected:
    LinkDeviceViewTest() {
        sheet.setChildId(QStringLiteral("c-1"));
        sheet.setOnDeviceLinked([this] { ++linked; });
    }
    // The load must come first. `answer` goes to the children call that the load made, and
    // `runPending` then hands the result to the sheet.
    void loadList() {
        sheet.loadUnassignedDevices();
        client.children.answer(readJson<records::ChildrenResponse>(childrenAnswer));
        loop.runPending();
    }

    LinkDeviceViewModel sheet;
    int linked = 0;
};

TEST_F(LinkDeviceViewTest, LoadingFromTheFirstFrameThenOnlyTheUnassignedDevices) {
    // No load has been started yet, but the sheet already reports loading, so the first frame
    // shows the loading row and not an empty list.
    EXPECT_TRUE(sheet.isLoading());
    loadList();
    EXPECT_FALSE(sheet.isLoading());
    ASSERT_EQ(sheet.unassignedDevices().size(), 3u);
    // There are three rows, not four: the duplicate u-1 is kept, and d-child, which belongs to a
    // child, is left out.
    EXPECT_EQ(sheet.unassignedDeviceRows()->count(), 3) << "a device listed twice keeps both rows";
    const auto* rows = sheet.unassignedDeviceRows();
    // Row 1 is u-2, the second unassigned entry.
    EXPECT_EQ(rows->data(rows->index(1), rows->role("name")).toString(), "Den console");
    EXPECT_EQ(rows->data(rows->index(0), rows->role("name")).toString(), "iPad");
}

// Before any list came, a failed load is said in place of the list; once a list was shown, a
// failed load keeps it and shows the error.
TEST_F(LinkDeviceViewTest, AFailedLoadSaysSoUntilAListCameThenKeepsTheListAndShowsTheError) {
    // This failure comes before any list has arrived.
    sheet.loadUnassignedDevices();
    client.children.fail(client::NetworkError::unauthorized());
    loop.runPending();
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_TRUE(sheet.unassignedDevices().empty());
    EXPECT_EQ(sheet.loadFailure(), "Please log in again");
    // The failure shows through `loadFailure` in place of the list, so the error alert stays down.
    EXPECT_FALSE(sheet.showError()) << "the failure is said twice";

    sheet.loadUnassignedDevices();
    // Starting a new load clears the earlier `loadFailure` at once.
    EXPECT_EQ(sheet.loadFailure(), "") << "a load under way is not a failed one";
    client.children.answer(readJson<records::ChildrenResponse>(childrenAnswer));
    loop.runPending();
    // This failure comes after a list was shown. The three devices stay, `loadFailure` stays
    // empty, and the message moves to the error alert.
    sheet.loadUnassignedDevices();
    client.children.fail(client::NetworkError::unauthorized());
    loop.runPending();
    EXPECT_EQ(sheet.unassignedDevices().size(), 3u);
    EXPECT_EQ(sheet.loadFailure(), "");
    EXPECT_TRUE(sheet.showError());
    EXPECT_EQ(sheet.errorMessage(), "Please log in again");
}

TEST_F(LinkDeviceViewTest, ASuccessfulLinkTellsThePresenterBeforeTheSheetCloses) {
    loadList();
    std::vector<std::string> order;
    // This replaces the fixture's callback, so `linked` is not counted here; only the order of the
    // two events is recorded.
    sheet.setOnDeviceLinked([&] { order.push_back("linked"); });
    QObject::connect(&sheet, &LinkDeviceViewModel::dismissRequested, [&] { order.push_back("closed"); });
    // Index 1 picks u-2 from the unassigned devices, in answer order.
    sheet.linkDevice(1);
    EXPECT_EQ(client.last("linkDeviceToChild").arguments, (std::vector<std::string>{"c-1", "u-2"}));
    // `client.done` answers the pending link call.
    client.done.answer({});
    loop.runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"linked", "closed"}));
    EXPECT_EQ(sheet.unassignedDevices().size(), 3u) << "the list is neither changed nor reloaded";
}

// A link or a delete answered after the sheet closed ("Cancel") changed the service's state all the
// same: the presenter is told once; a failure answered then tells nothing.
TEST_F(LinkDeviceViewTest, AnAnswerAfterTheSheetClosedStillTellsThePresenter) {
    // Each case says how it drives a sheet, whether the service's answer succeeds, and how many
    // times the presenter should be told.
    struct Case {
        const char* name;
        void (*act)(LinkDeviceViewModel&);
        bool succeeds;
        int told;
    };
    const Case cases[] = {
        {"a link", [](LinkDeviceViewModel& s) { s.linkDevice(1); }, true, 1},
        {"a delete",
         [](LinkDeviceViewModel& s) {
             // Delete is two steps: `requestDelete` only picks index 0 (u-1) for confirmation, and
             // `deleteDevice` sends the call.
             s.requestDelete(0);
             s.deleteDevice();
         },
         true, 1},
        {"a failed link", [](LinkDeviceViewModel& s) { s.linkDevice(1); }, false, 0},
    };
    // Each case gets its own heap sheet, so it can be cancelled and destroyed before its call is
    // answered. `told` lives in the loop body, so the callback's reference still points at live
    // storage when the late answer runs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int told = 0;
        auto closing = std::make_unique<LinkDeviceViewModel>();
        closing->setChildId(QStringLiteral("c-1"));
        closing->setOnDeviceLinked([&] { ++told; });
        closing->loadUnassignedDevices();
        client.children.answer(readJson<records::ChildrenResponse>(childrenAnswer));
        loop.runPending();
        c.act(*closing);
        closing->cancel();
        // The sheet is gone before the answer is delivered. Only a successful answer should still
        // reach the callback.
        closing.reset();
        if (c.succeeds) {
            client.done.answer({});
        } else {
            client.done.fail(client::NetworkError::forbidden());
        }
        loop.runPending();
        EXPECT_EQ(told, c.told);
    }
}

// Index 0 is u-1. A forbidden answer must leave the sheet open and be reported as "Access denied".
TEST_F(LinkDeviceViewTest, AFailedLinkKeepsTheSheetOpen) {
    loadList();
    QSignalSpy closed(&sheet, &LinkDeviceViewModel::dismissRequested);
    sheet.linkDevice(0);
    client.done.fail(client::NetworkError::forbidden());
    loop.runPending();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(linked, 0);
    EXPECT_EQ(sheet.errorMessage(), "Access denied");
}

TEST_F(LinkDeviceViewTest, DeletingAsksFirstThenRemovesEveryEntryOfTheIdAndStaysOpen) {
    // Before any delete is requested, the message falls back to "this device".
    EXPECT_EQ(sheet.deleteMessage(),
              "This will permanently delete this device and unregister it from Norvanta. This cannot be undone.");
    loadList();
    QSignalSpy closed(&sheet, &LinkDeviceViewModel::dismissRequested);
    sheet.requestDelete(0);
    EXPECT_TRUE(sheet.showDeleteConfirmation());
    EXPECT_EQ(client.count("deleteDevice"), 0u);
    // The device name sits between U+2068 and U+2069, the Unicode first-strong-isolate and
    // pop-isolate marks, so a name in another script direction cannot reorder the sentence.
    EXPECT_EQ(sheet.deleteMessage(), QStringLiteral("This will permanently delete \u2068iPad\u2069 and unregister it "
                                                    "from Norvanta. This cannot be undone."));
    sheet.deleteDevice();
    // Only one delete is sent, for u-1, even though u-1 is listed twice.
    EXPECT_EQ(client.last("deleteDevice").arguments, (std::vector<std::string>{"u-1"}));
    client.done.answer({});
    loop.runPending();
    // Both u-1 entries are removed, leaving u-2. A delete counts as a change for the presenter
    // (`linked` is 1), but the sheet stays open.
    ASSERT_EQ(sheet.unassignedDevices().size(), 1u);
    EXPECT_EQ(sheet.unassignedDevices()[0].id, "u-2");
    EXPECT_EQ(sheet.unassignedDeviceRows()->count(), 1);
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(closed.count(), 0);
}

TEST_F(LinkDeviceViewTest, AFailedDeleteChangesNothing) {
    loadList();
    sheet.requestDelete(1);
    sheet.deleteDevice();
    // Index 1 is u-2. A notFound answer leaves all three devices in place and shows the error
    // alert.
    client.done.fail(client::NetworkError::notFound());
    loop.runPending();
    EXPECT_EQ(sheet.unassignedDevices().size(), 3u);
    EXPECT_EQ(linked, 0);
    EXPECT_TRUE(sheet.showError());
}

TEST_F(LinkDeviceViewTest, EnrolmentCompletionTellsOnceAndCloses) {
    QSignalSpy closed(&sheet, &LinkDeviceViewModel::dismissRequested);
    // No list needs to be loaded first. Completion calls the callback once and asks to dismiss.
    sheet.handleEnrollmentComplete();
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(closed.count(), 1);
    // A later `cancel` must not call the callback a second time.
    sheet.cancel();
    EXPECT_EQ(linked, 1) << "cancel tells nothing";
}

// The sheet in a window, its devices answered by the scripted service.
class LinkDeviceSheetTest : public ParentScreenTest {
protected:
    // The harness shows the QML view in a window and finds its items by object-name paths.
    app::test::QmlHarness ui;
};

// The family's devices cannot be loaded: the sheet says so in their place, never that there are
// none, and "Try Again" (a key or a click) loads them, saying meanwhile that they load.
TEST_F(LinkDeviceSheetTest, AFailedLoadSaysTheDevicesCouldNotBeLoadedAndTryAgainLoadsThem) {
    // A successful answer with no children and one unassigned device, u-1 "Den TV".
    const std::string unassigned = R"({"children":[],"unassigned_devices":[)" + deviceJson("u-1", "Den TV") + "]}";
    // The same flow runs twice: once pressing Space on the focused button, once tapping it.
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "by key" : "by click");
        // `held` keeps the second answer back until `held.open()`, so the loading note can be
        // checked while the retry waits. `clearScript` drops the previous pass's answers, so the
        // first GET gets the 500 and the second the held 200.
        Gate held;
        service.clearScript();
        service.on("GET", childrenPath, json(500, R"({"error":"Database unavailable"})"));
        service.on("GET", childrenPath, held.hold(json(200, unassigned)));
        // Request counts are taken relative to `asked`, because the service's count carries over
        // from the earlier pass.
        const std::size_t asked = requestsTo(childrenPath);
        ASSERT_TRUE(ui.show("LinkDeviceView", R"(childId: "c-1"; animated: false)"));
        auto* sheet = ui.screen->property("model").value<LinkDeviceViewModel*>();
        ASSERT_TRUE(sheet);
        // The wait is for the first request to be answered and the load to end.
        ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == asked + 1 && !sheet->isLoading(); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(ui.isShown("noUnassignedText")) << "a failed load passed for a family without such devices";
        EXPECT_FALSE(ui.find("linkErrorAlert")->property("shown").toBool()) << "the failure is said twice";
        ASSERT_TRUE(ui.isShown("devicesLoadFailed")) << "the sheet does not say that the devices could not be loaded";
        EXPECT_EQ(ui.text("devicesLoadFailed/loadFailedTitle"), "Existing devices could not be loaded");
        // The message shown is the "error" text taken from the 500 body.
        EXPECT_EQ(ui.text("devicesLoadFailed/loadFailedMessage"), "Database unavailable");

        if (byKey) {
            ui.find("devicesLoadFailed/tryAgainButton")->forceActiveFocus(Qt::TabFocusReason);
            ui.press(Qt::Key_Space);
        } else {
            ui.tap("devicesLoadFailed/tryAgainButton");
        }
        // The second request is held at the gate, so the sheet must now be in its loading state.
        ASSERT_TRUE(runUntil([&] { return requestsTo(childrenPath) == asked + 2; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(ui.isShown("loadingNote"));
        EXPECT_EQ(ui.text("loadingNote/loadingText"), "Loading existing devices...");
        EXPECT_FALSE(ui.isShown("noUnassignedText")) << "a load under way passed for a family without such devices";
        EXPECT_FALSE(ui.isShown("devicesLoadFailed"));

        // Opening the gate delivers the held answer, which should replace the loading note with
        // u-1's row.
        held.open();
        ASSERT_TRUE(runUntil([&] { return ui.isShown("unassignedRow_u-1"); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(ui.isShown("loadingNote"));
        EXPECT_FALSE(ui.isShown("devicesLoadFailed"));
        if (byKey) {
            // Only the key path checks focus: the focus that was on the vanished Try Again button
            // should move to the new row.
            EXPECT_EQ(ui.focused(), "unassignedRow_u-1") << "the keyboard's place went with the button";
        }
    }
}

}  // namespace
}  // namespace norvanta::parent::test
