#pragma once

// Devices, device policies and the DNS log.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/Fields.h"

namespace norvanta::records {

// One filtered device of the parent's account; `id` is its identity in lists.
struct Device {
    std::string id;
    std::string parentId;
    std::optional<std::string> childId;
    std::string deviceName;
    std::string deviceType;
    std::string dohEndpoint;
    bool isActive = false;
    std::string createdAt;
    std::string updatedAt;
    std::optional<std::string> friendlyName;
    std::optional<bool> isOnline;
    std::optional<std::string> lastSeenAt;

    // Online when `isOnline` holds true, or holds nothing while `isActive` is true.
    bool isOnlineNow() const { return isOnline.has_value() ? *isOnline : isActive; }

    // Derived for display; computed on every access, never part of the JSON.
    std::string presenceText() const;
    std::string iconName() const;
    std::string platformName() const;

    static constexpr auto fields = std::tuple{
        required("id", &Device::id),
        required("parent_id", &Device::parentId),
        optional("child_id", &Device::childId),
        required("device_name", &Device::deviceName),
        required("device_type", &Device::deviceType),
        required("doh_endpoint", &Device::dohEndpoint),
        required("is_active", &Device::isActive),
        required("created_at", &Device::createdAt),
        required("updated_at", &Device::updatedAt),
        optional("friendly_name", &Device::friendlyName),
        optional("is_online", &Device::isOnline),
        optional("last_seen_at", &Device::lastSeenAt),
    };
};

struct UpdateDeviceRequest {
    std::optional<std::string> friendlyName;
    std::optional<std::string> deviceName;

    static constexpr auto fields = std::tuple{
        optional("friendly_name", &UpdateDeviceRequest::friendlyName),
        optional("device_name", &UpdateDeviceRequest::deviceName),
    };
};

// A device's policy; unlike a child's, its domain lists have no default.
struct DevicePolicy {
    std::string id;
    std::string deviceId;
    std::string parentId;
    bool isBlocked = false;
    std::string blockMode;
    std::vector<std::string> blockedDomains;
    std::vector<std::string> allowedDomains;
    std::string createdAt;
    std::string updatedAt;

    static constexpr auto fields = std::tuple{
        required("id", &DevicePolicy::id),
        required("device_id", &DevicePolicy::deviceId),
        required("parent_id", &DevicePolicy::parentId),
        required("is_blocked", &DevicePolicy::isBlocked),
        required("block_mode", &DevicePolicy::blockMode),
        required("blocked_domains", &DevicePolicy::blockedDomains),
        required("allowed_domains", &DevicePolicy::allowedDomains),
        required("created_at", &DevicePolicy::createdAt),
        required("updated_at", &DevicePolicy::updatedAt),
    };
};

struct UpdatePolicyRequest {
    bool isBlocked = false;
    std::string blockMode;

    static constexpr auto fields = std::tuple{
        required("is_blocked", &UpdatePolicyRequest::isBlocked),
        required("block_mode", &UpdatePolicyRequest::blockMode),
    };
};

// The domain travels exactly as given: no trimming, no case change.
struct AddDomainRequest {
    std::string domain;

    static constexpr auto fields = std::tuple{
        required("domain", &AddDomainRequest::domain),
    };
};

// One logged DNS query; `id` is its identity in lists.
struct DNSLog {
    std::int64_t id = 0;
    std::string deviceId;
    std::string parentId;
    std::string domain;
    std::string queryType;
    bool wasBlocked = false;
    std::string timestamp;

    // The registrable part of `domain`, for display and for acting on activity rows.
    std::string baseDomain() const;

    static constexpr auto fields = std::tuple{
        required("id", &DNSLog::id),
        required("device_id", &DNSLog::deviceId),
        required("parent_id", &DNSLog::parentId),
        required("domain", &DNSLog::domain),
        required("query_type", &DNSLog::queryType),
        required("was_blocked", &DNSLog::wasBlocked),
        required("timestamp", &DNSLog::timestamp),
    };
};

struct DNSLogsResponse {
    std::vector<DNSLog> logs;

    static constexpr auto fields = std::tuple{
        required("logs", &DNSLogsResponse::logs),
    };
};

}  // namespace norvanta::records
