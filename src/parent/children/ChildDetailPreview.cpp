// Sample content for the previews of the child detail screen and its link sheet: the state a
// parent would see, set without sending anything.

#include "parent/children/ChildDetailView.h"
#include "parent/children/ChildAge.h"
#include "parent/children/LinkDeviceView.h"
#include "platform/Clock.h"
#include "records/DateFormats.h"

#include <chrono>

namespace norvanta::parent {

namespace {

// Sets isActive and isOnline from the single `online` flag; the creation and update times are
// fixed.
records::Device sampleDevice(const std::string& id, const std::string& name, const std::string& type, bool online) {
    records::Device device;
    device.id = id;
    device.deviceName = name;
    device.deviceType = type;
    device.isActive = online;
    device.isOnline = online;
    device.createdAt = "2026-01-01T00:00:00Z";
    device.updatedAt = "2026-01-01T00:00:00Z";
    return device;
}

// Counts back from the platform clock rather than the system clock, so the sample rows carry
// recent relative times.
std::string secondsAgo(int seconds) {
    const auto when = platform::clock().now() - std::chrono::seconds(seconds);
    return records::formatRfc3339Utc(when);
}

// Seven entries with ids 100 to 106, three of them blocked. Their ages of 4 to 58 seconds all fall
// inside the 60-second real-time window.
std::vector<records::DNSLog> sampleLogs() {
    const struct {
        const char* domain;
        bool blocked;
        int age;
    } entries[] = {{"www.youtube.com", false, 4},        {"ads.doubleclick.net", true, 9},
                   {"cdn.roblox.com", false, 20},        {"tiktok.com", true, 31},
                   {"en.wikipedia.org", false, 45},      {"api.discord.com", true, 52},
                   {"static.khanacademy.org", false, 58}};
    std::vector<records::DNSLog> logs;
    std::int64_t id = 100;
    for (const auto& entry : entries) {
        records::DNSLog log;
        log.id = id++;
        log.domain = entry.domain;
        log.wasBlocked = entry.blocked;
        log.timestamp = secondsAgo(entry.age);
        logs.push_back(log);
    }
    return logs;
}

}  // namespace

void ChildDetailView::showPreview(const QString& state) {
    previewSample_ = state;
    records::ChildProfileWithDevices sample;
    sample.id = "preview";
    sample.name = "Mia";
    // With the birth year nine below the current Gregorian year, ageText computes `current -
    // (current - 9)` and shows "9 years old".
    sample.birthYear = currentGregorianYear() - 9;
    setChild(sample);
    // The "empty" sample stops after the child: no devices, policy or activity rows are set.
    if (state == QStringLiteral("empty")) return;
    setDevices(
        {sampleDevice("d-1", "Mia's iPad", "ios", true), sampleDevice("d-2", "Living Room TV", "smart_tv", false)});
    // Fields are assigned directly and only the signal is emitted, so setIsBlocked's
    // handleBlockChange, and with it updatePolicy, is never reached.
    isBlocked_ = state == QStringLiteral("blocked");
    blockMode_ = isBlocked_ ? "whitelist" : "blacklist";
    emit isBlockedChanged();
    setBlockedDomains({"tiktok.com", "discord.com"});
    setAllowedDomains({"khanacademy.org", "wikipedia.org"});
    setNewBlockedDomain(QStringLiteral(""));
    const auto logs = sampleLogs();
    // The models are filled straight from the reducer with the default arrival. The recent list is
    // capped at recentDisplayCap, as a fetched one would be.
    list(ActivityList::recent)
        .model->apply(reducer_.reduce(logs, ActivityReducer::Keep::all, recentDisplayCap), allowedDomains_);
    list(ActivityList::blocked).model->apply(reducer_.reduce(logs, ActivityReducer::Keep::blocked), allowedDomains_);
    list(ActivityList::allowed).model->apply(reducer_.reduce(logs, ActivityReducer::Keep::allowed), allowedDomains_);
    // Writing selectedTab_ directly skips handleTabChange, so no activity timer is started for the
    // chosen tab. Both signals are emitted even when nothing changed.
    if (state == QStringLiteral("sitesBlocked")) {
        selectedTab_ = ChildDetailTab::sitesBlocked;
        blockedTimeFilter_ = ActivityTimeFilter::lastHour;
    } else if (state == QStringLiteral("sitesAllowed")) {
        selectedTab_ = ChildDetailTab::sitesAllowed;
    }
    emit selectedTabChanged();
    emit blockedTimeFilterChanged();
    // "d-1" is among the devices set above, so requestUnlink finds it and opens the confirmation
    // instead of the device-gone alert.
    if (state == QStringLiteral("unlink")) requestUnlink(QStringLiteral("d-1"));
    if (state == QStringLiteral("error")) {
        errorMessage_ = QStringLiteral("Access denied");
        emit errorMessageChanged();
        setShowError(true);
    }
}

void LinkDeviceView::showPreview(const QString& state) {
    previewSample_ = state;
    // "loading" keeps the sheet in its loading state; "empty" clears it and shows no devices.
    if (state == QStringLiteral("loading")) return;
    setIsLoading(false);
    if (state == QStringLiteral("empty")) return;
    setUnassignedDevices({sampleDevice("u-1", "Kitchen iPad", "ios", true),
                          sampleDevice("u-2", "PlayStation 5", "playstation", false),
                          sampleDevice("u-3", "Family Laptop", "macos", true)});
}

}  // namespace norvanta::parent
