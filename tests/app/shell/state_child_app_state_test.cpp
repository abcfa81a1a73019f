/*
 * Checks how the child device's state loads from and writes to the defaults store, which fields it
 * publishes, and when each change signal fires. The fixture's store records every write in order,
 * and the test run loop fixes the clock that stamps check-ins. Enrolment, a check-in through
 * updateDohConfig, and reset are each traced field by field, and the helper below checks that no
 * observer ever sees a half-updated state. Two tests also show that a network client built from
 * regional server addresses takes its base from the API address stored at enrolment.
 */
#include "ShellTestSupport.h"

#include "app/ChildAppState.h"
#include "client/NetworkService.h"
#include "doubles/TestRunLoop.h"

#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace norvanta::app {
namespace {

class ChildAppStateTest : public test::DefaultsFixture {
protected:
    // The whole state as an observer can read it: the published fields and the stored values.
    std::string snapshot(const ChildAppState& state) const {
        const auto stored = [&](const char* key) { return store.string(key).value_or("<none>"); };
        // The stored flag has three readings, true, false or absent, and the snapshot writes each
        // one differently.
        const auto storedEnrolled = store.boolean(ChildAppState::isEnrolledKey);
        return std::string(state.isEnrolled() ? "enrolled" : "not enrolled") + " id=" + state.deviceID().toStdString() +
               " endpoint=" + state.dohEndpoint().toStdString() + " base=" + state.dohBaseUrl().toStdString() +
               (state.isConnectedToServer() ? " connected" : " offline") +
               (state.lastCheckinTime().isValid() ? " checked-in" : " never-checked-in") +
               (state.isDohConfigured() ? " protected" : " unprotected") +
               " warning=" + state.dohConfigWarning().toStdString() +
               " | stored enrolled=" + (storedEnrolled ? (*storedEnrolled ? "true" : "false") : "<none>") +
               " id=" + stored(ChildAppState::deviceIDKey) + " endpoint=" + stored(ChildAppState::dohEndpointKey) +
               " base=" + stored(ChildAppState::dohBaseUrlKey) + " api=" + stored(ChildAppState::apiURLKey);
    }

    // Runs `operation` with an observer on every change signal, and expects that the changes in
    // `announced` reached their observers in that order, each when the state already read `whole`
    // (as snapshot() writes it), and that the state reads so afterwards.
    void expectEachObserverSawTheWholeState(ChildAppState& state, const std::function<void()>& operation,
                                            const std::vector<std::string>& announced, const std::string& whole) {
        std::vector<std::pair<std::string, std::string>> seen;
        // Each observer records the signal's name with a snapshot taken at the moment it fires, so
        // a field set or stored after its signal shows up as a difference.
        const auto watch = [&](const char* name, void (ChildAppState::*signal)()) {
            QObject::connect(&state, signal, &state, [&, name] { seen.emplace_back(name, snapshot(state)); });
        };
        watch("isEnrolled", &ChildAppState::isEnrolledChanged);
        watch("deviceID", &ChildAppState::deviceIDChanged);
        watch("dohEndpoint", &ChildAppState::dohEndpointChanged);
        watch("dohBaseUrl", &ChildAppState::dohBaseUrlChanged);
        watch("isConnectedToServer", &ChildAppState::isConnectedToServerChanged);
        watch("lastCheckinTime", &ChildAppState::lastCheckinTimeChanged);
        watch("isDohConfigured", &ChildAppState::isDohConfiguredChanged);
        watch("dohConfigWarning", &ChildAppState::dohConfigWarningChanged);
        operation();
        // Removes the observers, whose receiver context is the state, so they record nothing
        // during the checks or in a later call to this helper.
        QObject::disconnect(&state, nullptr, &state, nullptr);

        EXPECT_EQ(snapshot(state), whole);
        std::vector<std::pair<std::string, std::string>> expected;
        for (const std::string& name : announced) expected.emplace_back(name, whole);
        // Each listed signal must have fired exactly once, in the listed order, and every snapshot
        // must equal the final state.
        EXPECT_EQ(seen, expected);
    }

    platform::TestRunLoop loop;  // fixes "now" for the check-in time
};

TEST_F(ChildAppStateTest, AFreshInstallationIsNotEnrolled) {
    ChildAppState state;
    EXPECT_FALSE(state.isEnrolled());
    EXPECT_TRUE(state.deviceID().isEmpty());
    EXPECT_TRUE(state.dohEndpoint().isEmpty());
    EXPECT_TRUE(state.dohBaseUrl().isEmpty());
    EXPECT_FALSE(state.isConnectedToServer());
    EXPECT_FALSE(state.lastCheckinTime().isValid());
    EXPECT_FALSE(state.isDohConfigured());
    EXPECT_TRUE(state.dohConfigWarning().isEmpty());
    // Building a fresh state writes nothing to the store.
    EXPECT_TRUE(store.writes.empty());
}

TEST_F(ChildAppStateTest, APublishedValueIsAnnouncedOnlyWhenItChanges) {
    ChildAppState state;
    QSignalSpy connected(&state, &ChildAppState::isConnectedToServerChanged);
    QSignalSpy warning(&state, &ChildAppState::dohConfigWarningChanged);
    // Setting a value equal to the current one emits nothing, and a repeated change emits only
    // once.
    state.setIsConnectedToServer(false);  // as it was
    state.setDohConfigWarning(QString());
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(warning.count(), 0);
    state.setIsConnectedToServer(true);
    state.setIsConnectedToServer(true);
    state.setDohConfigWarning(QStringLiteral("VPN permission denied"));
    state.setDohConfigWarning(QStringLiteral("VPN permission denied"));
    EXPECT_EQ(connected.count(), 1);
    EXPECT_EQ(warning.count(), 1);
    EXPECT_TRUE(state.isConnectedToServer());
    EXPECT_EQ(state.dohConfigWarning(), "VPN permission denied");
}

TEST_F(ChildAppStateTest, AnEnrolledFlagWithoutADeviceIdLoadsAsEnrolled) {
    // isEnrolled loads from its own key, whether or not a device identifier is stored.
    store.set(ChildAppState::isEnrolledKey, true);
    ChildAppState state;
    EXPECT_TRUE(state.isEnrolled());
    EXPECT_TRUE(state.deviceID().isEmpty());
}

TEST_F(ChildAppStateTest, SavingAnEnrolmentStoresItUnderItsKeysInOrder) {
    ChildAppState state;
    QSignalSpy enrolled(&state, &ChildAppState::isEnrolledChanged);
    state.saveEnrollment("dev-1", "https://doh.example/q/abc", QString("https://doh.example"),
                         QString("https://api.example"));

    EXPECT_TRUE(state.isEnrolled());
    EXPECT_EQ(state.deviceID(), "dev-1");
    EXPECT_EQ(state.dohEndpoint(), "https://doh.example/q/abc");
    EXPECT_EQ(state.dohBaseUrl(), "https://doh.example");
    EXPECT_EQ(enrolled.count(), 1);
    // Enrolment writes five keys in this order; the API base goes under a key outside the child_
    // prefix.
    EXPECT_EQ(store.writes, (std::vector<std::string>{
                                "set child_isEnrolled=true",
                                "set child_deviceID=dev-1",
                                "set child_dohEndpoint=https://doh.example/q/abc",
                                "set child_dohBaseUrl=https://doh.example",
                                "set com.norvanta.apiBaseURL=https://api.example",
                            }));
    EXPECT_EQ(store.boolean("child_isEnrolled"), std::optional<bool>(true));
    // The status fields wait for the first check-in.
    EXPECT_FALSE(state.isConnectedToServer());

    // A new instance reads the stored keys back, so saveEnrollment has persisted them.
    ChildAppState restarted;
    EXPECT_TRUE(restarted.isEnrolled());
    EXPECT_EQ(restarted.deviceID(), "dev-1");
    EXPECT_EQ(restarted.dohBaseUrl(), "https://doh.example");
}

// The root builds the home screen inside the isEnrolled announcement, and that screen checks in
// at once: by then the identifier, the endpoints and the API base must be set and stored. Likewise
// the enrolment screen that a reset builds must find nothing of the old enrolment.
TEST_F(ChildAppStateTest, EveryChangeIsAnnouncedOnlyOnceTheWholeStateIsSetAndStored) {
    ChildAppState state;
    // Only changed fields are announced, so the status fields stay silent. The announcement order
    // is not the write order: deviceID and dohEndpoint come before isEnrolled.
    expectEachObserverSawTheWholeState(
        state,
        [&] { state.saveEnrollment("dev-7", "https://doh/7", QString("https://base/7"), QString("https://api/7")); },
        {"deviceID", "dohEndpoint", "isEnrolled", "dohBaseUrl"},
        "enrolled id=dev-7 endpoint=https://doh/7 base=https://base/7 offline never-checked-in unprotected "
        "warning= | stored enrolled=true id=dev-7 endpoint=https://doh/7 base=https://base/7 api=https://api/7");

    loop.advance(platform::Seconds(60));
    expectEachObserverSawTheWholeState(
        state, [&] { state.updateDohConfig(QString("https://doh/8"), QString("https://base/8")); },
        {"dohEndpoint", "dohBaseUrl", "isConnectedToServer", "lastCheckinTime"},
        "enrolled id=dev-7 endpoint=https://doh/8 base=https://base/8 connected checked-in unprotected "
        "warning= | stored enrolled=true id=dev-7 endpoint=https://doh/8 base=https://base/8 api=https://api/7");

    // These are set outside the watcher, so the reset below has all eight fields to clear, and
    // each one is announced in field order.
    state.setIsDohConfigured(true);
    state.setDohConfigWarning("warning");
    expectEachObserverSawTheWholeState(
        state, [&] { state.reset(); },
        {"isEnrolled", "deviceID", "dohEndpoint", "dohBaseUrl", "isConnectedToServer", "lastCheckinTime",
         "isDohConfigured", "dohConfigWarning"},
        "not enrolled id= endpoint= base= offline never-checked-in unprotected warning= | stored "
        "enrolled=<none> id=<none> endpoint=<none> base=<none> api=https://api/7");
}

TEST_F(ChildAppStateTest, AbsentBaseUrlsLeaveTheEarlierValuesInPlace) {
    store.set(ChildAppState::apiURLKey, std::string("https://api.old"));
    ChildAppState state;
    // The reset gives a cleared state with the old API base still stored, and its writes are then
    // dropped from the record.
    state.reset();
    store.writes.clear();

    state.saveEnrollment("dev-2", "https://doh/2", std::nullopt, std::nullopt);
    EXPECT_TRUE(state.dohBaseUrl().isEmpty());
    EXPECT_FALSE(store.value(ChildAppState::dohBaseUrlKey));
    EXPECT_EQ(store.string(ChildAppState::apiURLKey), std::optional<std::string>("https://api.old"));
    EXPECT_EQ(store.writes.size(), 3u);
}

TEST_F(ChildAppStateTest, ACheckInRecordsTheLinkAndOnlyThePresentValues) {
    store.set(ChildAppState::dohEndpointKey, std::string("https://doh/old"));
    store.set(ChildAppState::dohBaseUrlKey, std::string("https://base/old"));
    ChildAppState state;
    store.writes.clear();
    loop.advance(platform::Seconds(90));

    // A check-in with no values writes nothing and keeps the loaded endpoint, but it still marks
    // the link connected and stamps the time.
    state.updateDohConfig(std::nullopt, std::nullopt);
    EXPECT_TRUE(store.writes.empty());
    EXPECT_EQ(state.dohEndpoint(), "https://doh/old");
    EXPECT_TRUE(state.isConnectedToServer());
    // With the clock 90 seconds past its default start, the check-in time is that start plus 90000
    // ms, compared as milliseconds since the epoch.
    const auto expected = platform::TestRunLoop::defaultStart() + std::chrono::seconds(90);
    EXPECT_EQ(state.lastCheckinTime().toMSecsSinceEpoch(),
              std::chrono::duration_cast<std::chrono::milliseconds>(expected.time_since_epoch()).count());

    // An empty endpoint is a value too: it is set and stored.
    state.updateDohConfig(QString(""), QString("https://base/new"));
    EXPECT_TRUE(state.dohEndpoint().isEmpty());
    EXPECT_EQ(state.dohBaseUrl(), "https://base/new");
    // Only the two given values are written, with the empty endpoint stored as empty text.
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{"set child_dohEndpoint=", "set child_dohBaseUrl=https://base/new"}));
}

TEST_F(ChildAppStateTest, ResetForgetsTheEnrolmentButKeepsTheServiceGivenApiBase) {
    ChildAppState state;
    state.saveEnrollment("dev-3", "https://doh/3", QString("https://base/3"), QString("https://api/3"));
    state.updateDohConfig(std::nullopt, std::nullopt);
    state.setIsDohConfigured(true);
    state.setDohConfigWarning("warning");
    store.writes.clear();

    state.reset();
    EXPECT_FALSE(state.isEnrolled());
    EXPECT_TRUE(state.deviceID().isEmpty());
    EXPECT_TRUE(state.dohEndpoint().isEmpty());
    EXPECT_TRUE(state.dohBaseUrl().isEmpty());
    EXPECT_FALSE(state.isConnectedToServer());
    EXPECT_FALSE(state.lastCheckinTime().isValid());
    EXPECT_FALSE(state.isDohConfigured());
    EXPECT_TRUE(state.dohConfigWarning().isEmpty());
    // The reset removes exactly the four enrolment keys, in this order; the API base is left
    // stored, as the restarted instance shows.
    EXPECT_EQ(store.writes, (std::vector<std::string>{"remove child_isEnrolled", "remove child_deviceID",
                                                      "remove child_dohEndpoint", "remove child_dohBaseUrl"}));

    ChildAppState restarted;
    EXPECT_FALSE(restarted.isEnrolled());
    EXPECT_EQ(store.string(ChildAppState::apiURLKey), std::optional<std::string>("https://api/3"));
}

TEST_F(ChildAppStateTest, TheClientTakesItsBaseFromTheEnrolmentsApiBaseAlsoAfterAReset) {
    // The stored region would point the client at the Singapore server, yet its base comes from
    // the enrolment's API address with "/api/v1" appended.
    store.set("com.norvanta.region", std::string("singapore"));
    const client::NetworkService service(
        client::ClientSettings{"https://au.example", "https://nz.example", "https://sg.example", std::nullopt});
    ChildAppState state;
    state.saveEnrollment("dev-5", "https://doh/5", std::nullopt, QString("https://api.example"));
    EXPECT_EQ(service.baseURL(), std::optional<std::string>("https://api.example/api/v1"));
    state.reset();
    // After the reset the API base key is still stored, so the client's base is unchanged.
    EXPECT_EQ(service.baseURL(), std::optional<std::string>("https://api.example/api/v1"));
}

TEST_F(ChildAppStateTest, StatusFieldsStartClearedAfterARestartOfAnEnrolledDevice) {
    {
        // The inner scope destroys this instance before the restart.
        ChildAppState state;
        state.saveEnrollment("dev-4", "https://doh/4", std::nullopt, std::nullopt);
        state.updateDohConfig(std::nullopt, std::nullopt);
        state.setIsDohConfigured(true);
    }
    ChildAppState restarted;
    // Only the enrolment is read back; connection, check-in time and protection start cleared in
    // the new instance.
    EXPECT_TRUE(restarted.isEnrolled());
    EXPECT_FALSE(restarted.isConnectedToServer());
    EXPECT_FALSE(restarted.lastCheckinTime().isValid());
    EXPECT_FALSE(restarted.isDohConfigured());
}

}  // namespace
}  // namespace norvanta::app
