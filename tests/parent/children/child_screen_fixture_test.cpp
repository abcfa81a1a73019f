// What the tests of Mia's screen rely on from their shared fixture: her screen opens as a sheet or
// on its own with her devices and sites and nothing held, and the moves that bring a poll and a
// refresh bring them; what the service holds of her is what it answers, whenever it is asked.

#include "ChildScreenFixture.h"
#include "Patience.h"
#include "RowPointer.h"

#include <future>
#include <string>
#include <vector>

namespace norvanta::parent::test {
namespace {

class MiasScreen : public ChildScreenFixture, public ::testing::WithParamInterface<ChildScreenFixture::Shown> {};

TEST_P(MiasScreen, OpensWithHerDevicesAndSitesAndTakesWhatThePollAndTheRefreshBring) {
    const Shown shown = GetParam();
    ASSERT_NO_FATAL_FAILURE(open({390, 844}, shown));
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-1", "d-2"}));
    EXPECT_EQ(view->blockedDomainTexts(), (QStringList{"blocked-1.com", "blocked-2.com"}));
    EXPECT_EQ(view->allowedDomainTexts(), (QStringList{"a.com", "b.com"}));
    EXPECT_FALSE(view->rowsHeld()) << "the pointer over the bar holds the rows";
    EXPECT_EQ(sheetCloses(), shown == Shown::asSheet ? 0 : -1);

    poll(entries({"youtube.com", "reddit.com"}, false, 1));
    EXPECT_EQ(keysOf(view->recentLogs()), (std::vector<std::string>{"youtube.com", "reddit.com"}));
    refreshDevices({"d-2"});
    EXPECT_EQ(keysOf(view->deviceRows()), (std::vector<std::string>{"d-2"}));
}

INSTANTIATE_TEST_SUITE_P(Presented, MiasScreen,
                         ::testing::Values(ChildScreenFixture::Shown::asSheet, ChildScreenFixture::Shown::alone),
                         [](const auto& info) {
                             return std::string(info.param == ChildScreenFixture::Shown::asSheet ? "AsSheet" : "Alone");
                         });

// Mia's answers over HTTPS, read by the application's own client after the test changed her.
class MiaAtTheServiceTest : public ParentScreenTest {};

TEST_F(MiaAtTheServiceTest, AnswersWithWhatItHoldsWhenAsked) {
    MiaAtTheService mia(deviceIds(3), policyJson(false, "blacklist", R"("ads.example")", ""), "d-3");
    mia.answerAt(service, {"d-1"});
    // Changed after the answers were scripted: they must read her as she is when asked.
    mia.remove("d-2");
    mia.setLogs(entries({"youtube.com"}, false, 1));

    std::promise<client::Result<records::ChildProfileWithDevices>> asked;
    auto answered = asked.get_future();
    client->getChild("c-1", [&asked](auto result) { asked.set_value(std::move(result)); });
    ASSERT_EQ(answered.wait_for(norvanta::testing::patience), std::future_status::ready) << "Mia was not answered";
    const auto child = answered.get();
    ASSERT_TRUE(child.has_value());
    std::vector<std::pair<std::string, bool>> devices;
    for (const auto& device : child->devices) devices.emplace_back(device.id, device.isOnlineNow());
    EXPECT_EQ(devices, (std::vector<std::pair<std::string, bool>>{{"d-1", true}, {"d-3", false}}));
    EXPECT_EQ(child->policy ? child->policy->blockedDomains : std::vector<std::string>{},
              std::vector<std::string>{"ads.example"});

    // Only the device that reports her activity answers with it.
    std::optional<client::Result<client::GatheredLogs>> gathered;
    client->getLogs({"d-1", "d-3"}, 60, 100, [&gathered](auto result) { gathered = std::move(result); });
    ASSERT_TRUE(runUntil([&] { return gathered.has_value(); })) << "her activity was not answered";
    ASSERT_TRUE(gathered->has_value());
    std::vector<std::string> domains;
    for (const auto& entry : (*gathered)->entries) domains.push_back(entry.domain);
    EXPECT_EQ(domains, std::vector<std::string>{"youtube.com"});
}

}  // namespace
}  // namespace norvanta::parent::test
