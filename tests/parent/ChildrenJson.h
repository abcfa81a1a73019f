#pragma once

// A children answer of the service in its literal JSON, for the dashboard's tests.

#include <string>
#include <vector>

namespace norvanta::parent::test {

// The dashboard's children, each with no device.
inline std::string childrenJson(const std::vector<std::string>& ids) {
    std::string children;
    for (const auto& id : ids) {
        children += (children.empty() ? "" : ",") + std::string(R"({"id":")") + id +
                    R"(","family_id":"f-1","name":"Child )" + id +
                    R"(","is_active":true,"created_at":"x","updated_at":"x","devices":[]})";
    }
    return R"({"children":[)" + children + "]}";
}

// A child of the family on the dashboard, with `devices` devices: "<id>-d1" … named "Tablet 1" ….
struct FamilyChild {
    std::string id;
    std::string name;
    int devices = 0;
};

// The dashboard's children, each with its devices; cards differ in height with their devices.
inline std::string familyChildrenJson(const std::vector<FamilyChild>& family) {
    std::string children;
    for (const auto& child : family) {
        std::string devices;
        for (int i = 1; i <= child.devices; ++i) {
            devices +=
                std::string(i > 1 ? "," : "") + R"({"id":")" + child.id + "-d" + std::to_string(i) +
                R"(","parent_id":"p-1","device_name":"Tablet )" + std::to_string(i) +
                R"(","device_type":"ios","doh_endpoint":"e","is_active":true,"created_at":"x","updated_at":"x"})";
        }
        children += (children.empty() ? "" : ",") + std::string(R"({"id":")") + child.id +
                    R"(","family_id":"f-1","name":")" + child.name +
                    R"(","is_active":true,"created_at":"x","updated_at":"x","devices":[)" + devices + "]}";
    }
    return R"({"children":[)" + children + "]}";
}

}  // namespace norvanta::parent::test
