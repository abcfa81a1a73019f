// The family's home network: where the family's devices are at home, known by its public
// address as the stand-in sees the caller's.

#include "Checks.h"
#include "Routes.h"

namespace norvanta::standin::routes {

namespace r = records;

ServiceReply getHomeNetwork(Call& call) {
    const std::string& address = call.request.remoteAddress;
    r::HomeNetworkResponse response{std::nullopt, std::nullopt, address, false};
    if (const auto& home = call.store.family(call.familyId()).home) {
        response.homeNetwork = home->network;
        response.policy = home->policy;
        response.ipMatches = home->network.publicIP == address;
    }
    return recordReply(200, response);
}

ServiceReply createHomeNetwork(Call& call) {
    auto body = readBody<r::CreateHomeNetworkRequest>(call.request);
    if (!body) return body.error();
    if (!body->confirm) return errorReply(400, "Please confirm that you are at home");
    FamilyEntry& family = call.store.family(call.familyId());
    if (family.home) return errorReply(409, "Home network already exists");
    std::string name = body->name ? trimmed(*body->name) : std::string();
    if (auto problem = lengthProblem("Name", name, limits::name)) return errorReply(400, *problem);
    const std::string& address = call.request.remoteAddress;
    Home home;
    home.network = r::HomeNetwork{randomUuid(), call.parent->id, name.empty() ? "Home" : name, address, true,
                                  call.nowText, call.nowText};
    home.policy =
        r::HomeNetworkPolicy{randomUuid(), home.network.id, call.parent->id, false, std::string(blacklist), {},
                             {},           call.nowText,    call.nowText};
    const Home& stored = family.home.emplace(std::move(home));
    return recordReply(201, r::CreateHomeNetworkResponse{"Home network created", stored.network, stored.policy});
}

ServiceReply updateHomeNetworkIP(Call& call) {
    auto body = readBody<r::UpdateHomeNetworkIPRequest>(call.request);
    if (!body) return body.error();
    if (!body->confirm) return errorReply(400, "Please confirm that you are at home");
    auto& home = call.store.family(call.familyId()).home;
    if (!home) return errorReply(404, "No home network is set up");
    const std::string& address = call.request.remoteAddress;
    home->network.publicIP = address;
    home->network.updatedAt = call.nowText;
    return recordReply(200, r::UpdateHomeNetworkIPResponse{"Home network IP updated", address, call.nowText});
}

}  // namespace norvanta::standin::routes
