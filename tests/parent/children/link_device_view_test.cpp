// The link device sheet: the first frame's loading row, the unassigned devices of the answer (never
// its children), linking, deleting with its confirmation, and enrolment completion.

#include "ChildrenTestSupport.h"
#include "parent/children/LinkDeviceViewModel.h"

#include <QSignalSpy>

#include <memory>

namespace norvanta::parent::test {
namespace {

const std::string childrenAnswer =
    R"({"children":[{"id":"c-1","family_id":"f-1","name":"Mia","is_active":true,"created_at":"x","updated_at":"y","devices":[)" +
    deviceJson("d-child") + R"(]}],"unassigned_devices":[)" + deviceJson("u-1", "iPad", true, std::nullopt, "") + "," +
    deviceJson("u-2", "PS5", false, std::nullopt, "Den console") + "," + deviceJson("u-1", "iPad") + "]}";

class LinkDeviceViewTest : public ChildScreenTest {
protected:
    LinkDeviceViewTest() {
        sheet.setChildId(QStringLiteral("c-1"));
        sheet.setOnDeviceLinked([this] { ++linked; });
    }
    void loadList() {
        sheet.loadUnassignedDevices();
        client.children.answer(readJson<records::ChildrenResponse>(childrenAnswer));
        loop.runPending();
    }

    LinkDeviceViewModel sheet;
    int linked = 0;
};

TEST_F(LinkDeviceViewTest, LoadingFromTheFirstFrameThenOnlyTheUnassignedDevices) {
    EXPECT_TRUE(sheet.isLoading());
    loadList();
    EXPECT_FALSE(sheet.isLoading());
    ASSERT_EQ(sheet.unassignedDevices().size(), 3u);
    EXPECT_EQ(sheet.unassignedDeviceRows()->count(), 3) << "a device listed twice keeps both rows";
    const auto* rows = sheet.unassignedDeviceRows();
    EXPECT_EQ(rows->data(rows->index(1), rows->role("name")).toString(), "Den console");
    EXPECT_EQ(rows->data(rows->index(0), rows->role("name")).toString(), "iPad");
}

TEST_F(LinkDeviceViewTest, AFailedLoadKeepsTheListAndShowsTheError) {
    sheet.loadUnassignedDevices();
    client.children.fail(client::NetworkError::unauthorized());
    loop.runPending();
    EXPECT_FALSE(sheet.isLoading());
    EXPECT_TRUE(sheet.unassignedDevices().empty());
    EXPECT_EQ(sheet.errorMessage(), "Please log in again");
}

TEST_F(LinkDeviceViewTest, ASuccessfulLinkTellsThePresenterBeforeTheSheetCloses) {
    loadList();
    std::vector<std::string> order;
    sheet.setOnDeviceLinked([&] { order.push_back("linked"); });
    QObject::connect(&sheet, &LinkDeviceViewModel::dismissRequested, [&] { order.push_back("closed"); });
    sheet.linkDevice(1);
    EXPECT_EQ(client.last("linkDeviceToChild").arguments, (std::vector<std::string>{"c-1", "u-2"}));
    client.done.answer({});
    loop.runPending();
    EXPECT_EQ(order, (std::vector<std::string>{"linked", "closed"}));
    EXPECT_EQ(sheet.unassignedDevices().size(), 3u) << "the list is neither changed nor reloaded";
}

// A link or a delete answered after the sheet closed ("Cancel") changed the service's state all the
// same: the presenter is told once; a failure answered then tells nothing.
TEST_F(LinkDeviceViewTest, AnAnswerAfterTheSheetClosedStillTellsThePresenter) {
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
             s.requestDelete(0);
             s.deleteDevice();
         },
         true, 1},
        {"a failed link", [](LinkDeviceViewModel& s) { s.linkDevice(1); }, false, 0},
    };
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
    EXPECT_EQ(sheet.deleteMessage(),
              "This will permanently delete this device and unregister it from Norvanta. This cannot be undone.");
    loadList();
    QSignalSpy closed(&sheet, &LinkDeviceViewModel::dismissRequested);
    sheet.requestDelete(0);
    EXPECT_TRUE(sheet.showDeleteConfirmation());
    EXPECT_EQ(client.count("deleteDevice"), 0u);
    EXPECT_EQ(sheet.deleteMessage(), QStringLiteral("This will permanently delete \u2068iPad\u2069 and unregister it "
                                                    "from Norvanta. This cannot be undone."));
    sheet.deleteDevice();
    EXPECT_EQ(client.last("deleteDevice").arguments, (std::vector<std::string>{"u-1"}));
    client.done.answer({});
    loop.runPending();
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
    client.done.fail(client::NetworkError::notFound());
    loop.runPending();
    EXPECT_EQ(sheet.unassignedDevices().size(), 3u);
    EXPECT_EQ(linked, 0);
    EXPECT_TRUE(sheet.showError());
}

TEST_F(LinkDeviceViewTest, EnrolmentCompletionTellsOnceAndCloses) {
    QSignalSpy closed(&sheet, &LinkDeviceViewModel::dismissRequested);
    sheet.handleEnrollmentComplete();
    EXPECT_EQ(linked, 1);
    EXPECT_EQ(closed.count(), 1);
    sheet.cancel();
    EXPECT_EQ(linked, 1) << "cancel tells nothing";
}

}  // namespace
}  // namespace norvanta::parent::test
