#include "CodeLookups.h"

#include <algorithm>

namespace norvanta::standin {

namespace {

// The one key of the count from all addresses together.
constexpr std::string_view everyone = "";

}  // namespace

LookupWait countCodeLookup(Call& call, std::string_view code) {
    Store& store = call.store;
    const ServiceLimits& limits = store.options.limits;
    const std::string& source = call.request.remoteAddress;
    const bool failedLately = store.failedCodeLookupsBySource.counted(source, call.now) > 0;
    if (auto wait = store.failedCodeLookupsBySource.attempt(source, call.now); wait > std::chrono::seconds(0)) {
        return {wait, false};
    }
    // An address that has failed none lately may use the look-ups held back for such addresses too.
    // A lower overall bound holds back its sixth at most, so that addresses which have failed
    // before still get some of it.
    const std::size_t held =
        std::min(limits.codeLookupsHeldForNewAddresses, limits.failedCodeLookupsOverall / 6);
    const std::size_t limit = failedLately ? limits.failedCodeLookupsOverall - held : limits.failedCodeLookupsOverall;
    if (auto wait = store.failedCodeLookups.attempt(everyone, call.now, limit); wait > std::chrono::seconds(0)) {
        // Were every refused look-up taken back, addresses that guess on while everyone waits
        // would count as having failed none, and take the share held back for such addresses
        // from the people it is kept for; were every one counted, so would a person who asks
        // again for their right code.
        AttemptLimiter& refused = store.refusedCodeLookups;
        const std::string sameCode = source + '\n' + std::string(code);
        const bool anotherCode = refused.counted(source, call.now) > 0 && refused.counted(sameCode, call.now) == 0;
        if (!anotherCode) store.failedCodeLookupsBySource.takeBack(source, call.now);
        refused.attempted(source, call.now);
        refused.attempted(sameCode, call.now);
        return {wait, true};
    }
    return {};
}

void codeLookupFound(Call& call) {
    call.store.failedCodeLookupsBySource.takeBack(call.request.remoteAddress, call.now);
    call.store.failedCodeLookups.takeBack(everyone, call.now);
}

std::string waitText(std::string_view tooMany, std::chrono::seconds wait) {
    return std::string(tooMany) + "; try again in " + std::to_string(wait.count()) + " seconds";
}

std::string LookupWait::text() const {
    if (!forEveryone) return waitText(tooManyWrongCodes, wait);
    return "Too many wrong codes have been tried lately, so code checks are paused for everyone; try again in " +
           std::to_string(wait.count()) + " seconds";
}

ServiceReply mustWait(const LookupWait& wait) {
    ServiceReply reply = errorReply(429, wait.text());
    reply.retryAfter = wait.wait;
    return reply;
}

ServiceReply mustWait(std::string_view tooMany, std::chrono::seconds wait) {
    ServiceReply reply = errorReply(429, waitText(tooMany, wait));
    reply.retryAfter = wait;
    return reply;
}

}  // namespace norvanta::standin
