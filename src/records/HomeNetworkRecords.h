/*
 * Declares the home-network records exchanged with the service, each pairing its members with a
 * static `fields` tuple of JSON keys and presence rules that the generic reader and writer walk.
 * HomeNetworkResponse reports the stored network and policy, either of which may be absent, beside
 * the address the service sees now. The create and IP-update requests each carry a required
 * `confirm` flag, and their responses carry the stored records or the stored address.
 */
#pragma once

// The home network: the household's public IP address and the one policy for its devices.

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/Fields.h"

namespace norvanta::records {

struct HomeNetwork {
    std::string id;
    std::string parentId;
    std::string name;
    // Optional: a network may read with no address, and an absent one writes no public_ip key.
    std::optional<std::string> publicIP;
    bool isActive = false;
    std::string createdAt;
    std::string updatedAt;

    static constexpr auto fields = std::tuple{
        required("id", &HomeNetwork::id),
        required("parent_id", &HomeNetwork::parentId),
        required("name", &HomeNetwork::name),
        optional("public_ip", &HomeNetwork::publicIP),
        required("is_active", &HomeNetwork::isActive),
        required("created_at", &HomeNetwork::createdAt),
        required("updated_at", &HomeNetwork::updatedAt),
    };
};

// Unlike a child's policy, both domain lists are required.
struct HomeNetworkPolicy {
    std::string id;
    std::string homeNetworkId;
    std::string parentId;
    bool isBlocked = false;
    std::string blockMode;
    std::vector<std::string> blockedDomains;
    std::vector<std::string> allowedDomains;
    std::string createdAt;
    std::string updatedAt;

    static constexpr auto fields = std::tuple{
        required("id", &HomeNetworkPolicy::id),
        required("home_network_id", &HomeNetworkPolicy::homeNetworkId),
        required("parent_id", &HomeNetworkPolicy::parentId),
        required("is_blocked", &HomeNetworkPolicy::isBlocked),
        required("block_mode", &HomeNetworkPolicy::blockMode),
        required("blocked_domains", &HomeNetworkPolicy::blockedDomains),
        required("allowed_domains", &HomeNetworkPolicy::allowedDomains),
        required("created_at", &HomeNetworkPolicy::createdAt),
        required("updated_at", &HomeNetworkPolicy::updatedAt),
    };
};

// homeNetwork and policy are optional, so a reply with neither still reads, but current_ip and
// ip_matches must always be present.
struct HomeNetworkResponse {
    std::optional<HomeNetwork> homeNetwork;
    std::optional<HomeNetworkPolicy> policy;
    std::string currentIP;
    bool ipMatches = false;

    static constexpr auto fields = std::tuple{
        optional("home_network", &HomeNetworkResponse::homeNetwork),
        optional("policy", &HomeNetworkResponse::policy),
        required("current_ip", &HomeNetworkResponse::currentIP),
        required("ip_matches", &HomeNetworkResponse::ipMatches),
    };
};

struct CreateHomeNetworkRequest {
    std::optional<std::string> name;
    // Required, so it is always written, as false unless set.
    bool confirm = false;

    static constexpr auto fields = std::tuple{
        optional("name", &CreateHomeNetworkRequest::name),
        required("confirm", &CreateHomeNetworkRequest::confirm),
    };
};

// Both nested records are required here, unlike in HomeNetworkResponse, so a reply missing either
// one fails to read.
struct CreateHomeNetworkResponse {
    std::string message;
    HomeNetwork homeNetwork;
    HomeNetworkPolicy policy;

    static constexpr auto fields = std::tuple{
        required("message", &CreateHomeNetworkResponse::message),
        required("home_network", &CreateHomeNetworkResponse::homeNetwork),
        required("policy", &CreateHomeNetworkResponse::policy),
    };
};

// Its only field, so the body is always {"confirm": ...}, with the flag written even when false.
struct UpdateHomeNetworkIPRequest {
    bool confirm = false;

    static constexpr auto fields = std::tuple{
        required("confirm", &UpdateHomeNetworkIPRequest::confirm),
    };
};

struct UpdateHomeNetworkIPResponse {
    std::string message;
    // Required here, though the same address is optional in HomeNetwork.
    std::string publicIP;
    std::string updatedAt;

    static constexpr auto fields = std::tuple{
        required("message", &UpdateHomeNetworkIPResponse::message),
        required("public_ip", &UpdateHomeNetworkIPResponse::publicIP),
        required("updated_at", &UpdateHomeNetworkIPResponse::updatedAt),
    };
};

}  // namespace norvanta::records
