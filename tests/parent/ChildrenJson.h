#pragma once

// A children answer of the service in its literal JSON, for the dashboard's focus tests.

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

}  // namespace norvanta::parent::test
