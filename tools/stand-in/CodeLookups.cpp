#include "CodeLookups.h"

namespace norvanta::standin {

std::chrono::seconds countCodeLookup(Call& call) {
    return call.store.failedCodeLookupsBySource.attempt(call.request.remoteAddress, call.now);
}

void codeLookupFound(Call& call) { call.store.failedCodeLookupsBySource.takeBack(call.request.remoteAddress, call.now); }

std::string waitText(std::string_view tooMany, std::chrono::seconds wait) {
    return std::string(tooMany) + "; try again in " + std::to_string(wait.count()) + " seconds";
}

ServiceReply mustWait(std::string_view tooMany, std::chrono::seconds wait) {
    ServiceReply reply = errorReply(429, waitText(tooMany, wait));
    reply.retryAfter = wait;
    return reply;
}

}  // namespace norvanta::standin
