/*
 * Each record's `fields` table maps a JSON key to a member and states its presence, which
 * Coding.cpp uses to read and write the record. A required key that is missing or null fails the
 * read. An optional one becomes an empty std::optional and is written only when it holds a value.
 * A defaulted one becomes the type's empty value.
 */
#pragma once

// Child profiles, their policies, and the children list. These are the only records whose reading
// fills absent values with defaults (empty lists, a display order of 0).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/DeviceRecords.h"
#include "records/Fields.h"

namespace norvanta::records {

// A child as returned by the update operation; `id` is its identity in lists.
struct ChildProfile {
    std::string id;
    std::string familyId;
    std::string name;
    std::optional<std::string> photoURL;
    // Read as a whole number: 2015 and 2015.0 both give 2015, while 2015.5 fails with "not whole".
    std::optional<std::int64_t> birthYear;
    // Required here, so a response without display_order fails to read; the 0 only matters for a
    // record built in code.
    std::int64_t displayOrder = 0;
    bool isActive = false;
    std::string createdAt;
    std::string updatedAt;

    // The table's order is the order keys are written and the order the reader tries them first.
    static constexpr auto fields = std::tuple{
        required("id", &ChildProfile::id),
        required("family_id", &ChildProfile::familyId),
        required("name", &ChildProfile::name),
        optional("photo_url", &ChildProfile::photoURL),
        optional("birth_year", &ChildProfile::birthYear),
        required("display_order", &ChildProfile::displayOrder),
        required("is_active", &ChildProfile::isActive),
        required("created_at", &ChildProfile::createdAt),
        required("updated_at", &ChildProfile::updatedAt),
    };
};

struct ChildPolicy {
    std::string id;
    std::string childId;
    std::string familyId;
    bool isBlocked = false;
    // Taken as any text; nothing here checks its value.
    std::string blockMode;
    std::vector<std::string> blockedDomains;
    std::vector<std::string> allowedDomains;
    std::string createdAt;
    std::string updatedAt;

    static constexpr auto fields = std::tuple{
        required("id", &ChildPolicy::id),
        required("child_id", &ChildPolicy::childId),
        required("family_id", &ChildPolicy::familyId),
        required("is_blocked", &ChildPolicy::isBlocked),
        required("block_mode", &ChildPolicy::blockMode),
        defaulted("blocked_domains", &ChildPolicy::blockedDomains),
        defaulted("allowed_domains", &ChildPolicy::allowedDomains),
        required("created_at", &ChildPolicy::createdAt),
        required("updated_at", &ChildPolicy::updatedAt),
    };
};

// A child with its devices and policy; `id` is its identity in lists. Its first nine fields are
// ChildProfile's, except that a missing display order reads as 0.
struct ChildProfileWithDevices {
    std::string id;
    std::string familyId;
    std::string name;
    std::optional<std::string> photoURL;
    std::optional<std::int64_t> birthYear;
    std::int64_t displayOrder = 0;
    bool isActive = false;
    std::string createdAt;
    std::string updatedAt;
    // Without a "devices" key the list is empty, and a missing or null "policy" leaves `policy`
    // empty.
    std::vector<Device> devices;
    std::optional<ChildPolicy> policy;

    // A table holds at most 32 fields, the size of the reader's seen-mask; this one has 11.
    static constexpr auto fields = std::tuple{
        required("id", &ChildProfileWithDevices::id),
        required("family_id", &ChildProfileWithDevices::familyId),
        required("name", &ChildProfileWithDevices::name),
        optional("photo_url", &ChildProfileWithDevices::photoURL),
        optional("birth_year", &ChildProfileWithDevices::birthYear),
        defaulted("display_order", &ChildProfileWithDevices::displayOrder),
        required("is_active", &ChildProfileWithDevices::isActive),
        required("created_at", &ChildProfileWithDevices::createdAt),
        required("updated_at", &ChildProfileWithDevices::updatedAt),
        defaulted("devices", &ChildProfileWithDevices::devices),
        optional("policy", &ChildProfileWithDevices::policy),
    };
};

// Both lists are defaulted, so a body of {} reads as no children and no unassigned devices.
struct ChildrenResponse {
    std::vector<ChildProfileWithDevices> children;
    std::vector<Device> unassignedDevices;

    static constexpr auto fields = std::tuple{
        defaulted("children", &ChildrenResponse::children),
        defaulted("unassigned_devices", &ChildrenResponse::unassignedDevices),
    };
};

// Written with "name" always and the other two only when set, e.g. {"name":"Ana"} for a name
// alone.
struct CreateChildRequest {
    std::string name;
    std::optional<std::string> photoURL;
    std::optional<std::int64_t> birthYear;

    static constexpr auto fields = std::tuple{
        required("name", &CreateChildRequest::name),
        optional("photo_url", &CreateChildRequest::photoURL),
        optional("birth_year", &CreateChildRequest::birthYear),
    };
};

// Every field is optional, so the written body carries only what is set: isActive = false alone
// gives {"is_active":false}, and nothing set gives {}.
struct UpdateChildRequest {
    std::optional<std::string> name;
    std::optional<std::string> photoURL;
    std::optional<std::int64_t> birthYear;
    std::optional<std::int64_t> displayOrder;
    std::optional<bool> isActive;

    static constexpr auto fields = std::tuple{
        optional("name", &UpdateChildRequest::name),
        optional("photo_url", &UpdateChildRequest::photoURL),
        optional("birth_year", &UpdateChildRequest::birthYear),
        optional("display_order", &UpdateChildRequest::displayOrder),
        optional("is_active", &UpdateChildRequest::isActive),
    };
};

struct LinkDeviceRequest {
    std::string deviceId;

    static constexpr auto fields = std::tuple{
        required("device_id", &LinkDeviceRequest::deviceId),
    };
};

// Both keys are always written; a request left as constructed sends is_blocked false and an empty
// block_mode.
struct UpdateChildPolicyRequest {
    bool isBlocked = false;
    std::string blockMode;

    static constexpr auto fields = std::tuple{
        required("is_blocked", &UpdateChildPolicyRequest::isBlocked),
        required("block_mode", &UpdateChildPolicyRequest::blockMode),
    };
};

}  // namespace norvanta::records
