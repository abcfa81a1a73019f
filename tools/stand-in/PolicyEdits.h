#pragma once

// Children and devices carry filtering policies of the same shape; these edit either, and tell
// `changed` which domain's rule changed (an empty one: every domain's), so the made-up traffic
// can show the effect at once.

#include <algorithm>

#include "Call.h"
#include "DnsActivity.h"

namespace norvanta::standin {

// Maximum entries on one blocked or allowed list.
inline constexpr std::size_t maxDomainsPerList = 1000;

template <class Request, class Policy, class Changed>
ServiceReply changePolicyMode(Call& call, Policy& policy, Changed&& changed) {
    auto body = readBody<Request>(call.request);
    if (!body) return body.error();
    if (body->blockMode != blacklist && body->blockMode != whitelist) {
        return errorReply(400, "block_mode must be \"blacklist\" or \"whitelist\"");
    }
    if (policy.isBlocked != body->isBlocked) changed(std::string_view());
    policy.isBlocked = body->isBlocked;
    policy.blockMode = body->blockMode;
    policy.updatedAt = call.nowText;
    return recordReply(200, policy);
}

// Adds a domain from the body, or removes the one named in the path.
template <class Policy, class Changed>
ServiceReply changePolicyDomain(Call& call, Policy& policy, bool blockedList, bool add, Changed&& changed) {
    std::string raw;
    if (add) {
        auto body = readBody<records::AddDomainRequest>(call.request);
        if (!body) return body.error();
        raw = body->domain;
    } else {
        raw = call.params[1];
    }
    auto domain = normaliseDomain(raw);
    if (!domain) {
        return errorReply(400, "Invalid domain");
    }
    auto& list = blockedList ? policy.blockedDomains : policy.allowedDomains;
    auto found = std::find(list.begin(), list.end(), *domain);
    if (add && found == list.end()) {
        if (list.size() >= maxDomainsPerList) return errorReply(429, "This list has reached its limit of domains");
        list.push_back(*domain);
        changed(std::string_view(*domain));
    } else if (!add && found != list.end()) {
        list.erase(found);
        changed(std::string_view(*domain));
    }
    policy.updatedAt = call.nowText;
    return recordReply(200, policy);
}

}  // namespace norvanta::standin
