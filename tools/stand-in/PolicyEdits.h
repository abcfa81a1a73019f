#pragma once

// Children and devices carry filtering policies of the same shape; these edit either, and tell
// `changed` which domain's rule changed (an empty one: every domain's), so the made-up traffic
// can show the effect at once. For one domain the latest of allow and block decides: adding a
// domain to one list takes it off the other, so no domain is ever on both.

#include <algorithm>

#include "Call.h"
#include "DnsActivity.h"

namespace norvanta::standin {

// Maximum entries on one blocked or allowed list.
inline constexpr std::size_t maxDomainsPerList = 1000;

// Sets the mode only. The lists change through the domain routes alone: lists in the body are not
// read (one naming a domain on both changes nothing either), and the answer carries them as kept.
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

// Adds a domain from the body (taking it off the other list), or removes the one named in the path.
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
    auto& other = blockedList ? policy.allowedDomains : policy.blockedDomains;
    auto found = std::find(list.begin(), list.end(), *domain);
    bool changes = false;
    if (add) {
        if (found == list.end()) {
            if (list.size() >= maxDomainsPerList) return errorReply(429, "This list has reached its limit of domains");
            list.push_back(*domain);
            changes = true;
        }
        changes = std::erase(other, *domain) > 0 || changes;
    } else if (found != list.end()) {
        list.erase(found);
        changes = true;
    }
    if (changes) changed(std::string_view(*domain));
    policy.updatedAt = call.nowText;
    return recordReply(200, policy);
}

}  // namespace norvanta::standin
