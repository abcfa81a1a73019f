// Service answers the previews of the child detail screen and its link sheet show, as the service
// would send them: the screens' objects take them through the same readers as a real answer. The
// child's age and the activity's times are relative to now, so these are written when asked for.

#include "ChildrenSamples.h"

#include "parent/children/ChildAge.h"
#include "platform/Clock.h"
#include "records/ChildrenRecords.h"
#include "records/Coding.h"
#include "records/DateFormats.h"
#include "records/DeviceRecords.h"

#include <chrono>

namespace norvanta::preview {

namespace {

// Online sets both isActive and isOnline. The endpoint is the id appended to a fixed base, so each
// device's endpoint differs.
records::Device device(const std::string& id, const std::string& name, const std::string& type, bool online) {
    records::Device device;
    device.id = id;
    device.parentId = "p-1";
    device.deviceName = name;
    device.deviceType = type;
    device.dohEndpoint = "https://doh.example/" + id;
    device.isActive = online;
    device.isOnline = online;
    device.createdAt = "2026-01-01T00:00:00Z";
    device.updatedAt = "2026-01-01T00:00:00Z";
    return device;
}

records::ChildProfileWithDevices mia(bool withDevices, bool blocked) {
    records::ChildProfileWithDevices child;
    child.id = "c-1";
    child.familyId = "f-1";
    child.name = "Mia";
    // Nine years before the current year, so the child reads as nine whichever year the preview
    // runs.
    child.birthYear = parent::currentGregorianYear() - 9;
    child.isActive = true;
    child.createdAt = "2026-01-01T00:00:00Z";
    child.updatedAt = "2026-01-01T00:00:00Z";
    // Without devices the child gets no policy at all.
    if (withDevices) {
        child.devices = {device("d-1", "Mia's iPad", "ios", true), device("d-2", "Living Room TV", "smart_tv", false)};
        records::ChildPolicy policy;
        policy.id = "pol-1";
        policy.childId = child.id;
        policy.familyId = child.familyId;
        policy.isBlocked = blocked;
        // A blocked child gets the "whitelist" mode, otherwise "blacklist"; the domain lists are
        // the same either way.
        policy.blockMode = blocked ? "whitelist" : "blacklist";
        policy.blockedDomains = {"tiktok.com", "discord.com"};
        policy.allowedDomains = {"khanacademy.org", "wikipedia.org"};
        policy.createdAt = child.createdAt;
        policy.updatedAt = child.updatedAt;
        child.policy = policy;
    }
    return child;
}

// Names and sites as a service may send them: the child's name one long word, a device's name
// broken over lines, another and an allowed site right-to-left, a blocked site one long word.
constexpr const char* rightToLeftName = "\u05DE\u05D9\u05D4 \u05DB\u05D4\u05DF";
records::ChildProfileWithDevices outsideTextChild() {
    // Built with devices, so both devices[0] and devices[1] exist and the policy has a value for
    // the lines below.
    records::ChildProfileWithDevices child = mia(true, true);
    child.name = "Wolfeschlegelsteinhausenbergerdorffwelchevoralternwarengewissenhaftschaferswessenschafewaren";
    child.devices[0].deviceName = "Mia's iPad\nfrom school\r\nsecond hand";
    child.devices[1].deviceName = rightToLeftName;
    child.policy->blockedDomains = {"averyveryveryveryveryveryveryveryveryveryveryveryverylongdomainname.example"};
    child.policy->allowedDomains = {rightToLeftName};
    return child;
}

// One entry of the device d-1's activity, `age` seconds ago.
records::DNSLog logEntry(std::int64_t id, const char* domain, bool blocked, int age) {
    records::DNSLog log;
    log.id = id;
    log.deviceId = "d-1";
    log.parentId = "p-1";
    log.domain = domain;
    log.queryType = "A";
    log.wasBlocked = blocked;
    // The time is taken from the platform clock when the answer is written, so "age seconds ago"
    // holds at that moment.
    log.timestamp = records::formatRfc3339Utc(platform::clock().now() - std::chrono::seconds(age));
    return log;
}

}  // namespace

QString childAnswer(bool withDevices, bool blocked) {
    // The record is turned into the service's JSON text by the same writer whose readers the
    // screens use.
    return QString::fromStdString(records::write(mia(withDevices, blocked)));
}

QString laterChildAnswer(bool siteBlocked) {
    // Built with devices, so the policy has a value when roblox.com is appended.
    records::ChildProfileWithDevices child = mia(true, false);
    child.devices.push_back(device("d-3", "School Chromebook", "chromeos", true));
    if (siteBlocked) child.policy->blockedDomains.push_back("roblox.com");
    return QString::fromStdString(records::write(child));
}

QString childrenAnswer(bool withDevices, bool blocked) {
    records::ChildrenResponse response;
    response.children = {mia(withDevices, blocked)};
    return QString::fromStdString(records::write(response));
}

QString activityAnswer() {
    // Ages are in seconds, from 4 to 58, so every query falls within the last minute. Three of the
    // seven are blocked.
    const struct {
        const char* domain;
        bool blocked;
        int age;
    } entries[] = {{"www.youtube.com", false, 4},        {"ads.doubleclick.net", true, 9},
                   {"cdn.roblox.com", false, 20},        {"tiktok.com", true, 31},
                   {"en.wikipedia.org", false, 45},      {"api.discord.com", true, 52},
                   {"static.khanacademy.org", false, 58}};
    records::DNSLogsResponse response;
    // Ids run from 100 to 106 in table order.
    std::int64_t id = 100;
    for (const auto& entry : entries) response.logs.push_back(logEntry(id++, entry.domain, entry.blocked, entry.age));
    return QString::fromStdString(records::write(response));
}

QString outsideTextChildAnswer() { return QString::fromStdString(records::write(outsideTextChild())); }

QString outsideTextChildrenAnswer() {
    records::ChildrenResponse response;
    response.children = {outsideTextChild()};
    return QString::fromStdString(records::write(response));
}

QString outsideTextActivityAnswer() {
    records::DNSLogsResponse response;
    const char* domains[] = {rightToLeftName, "www.averyveryveryveryveryveryveryveryveryverylongdomainname.example",
                             "line\nbreaks.example"};
    std::int64_t id = 200;
    for (const char* domain : domains) {
        // Ids 200, 201 and 202. The even ones, 200 and 202, are blocked, with ages of 10, 20 and
        // 30 seconds.
        response.logs.push_back(logEntry(id, domain, id % 2 == 0, int(10 * (id - 199))));
        ++id;
    }
    return QString::fromStdString(records::write(response));
}

QString unassignedDevicesAnswer() {
    records::ChildrenResponse response;
    // Only unassigned devices are filled, so the answer's list of children stays empty.
    response.unassignedDevices = {device("u-1", "Kitchen iPad", "ios", true),
                                  device("u-2", "PlayStation 5", "playstation", false),
                                  device("u-3", "Family Laptop", "macos", true)};
    return QString::fromStdString(records::write(response));
}

}  // namespace norvanta::preview
