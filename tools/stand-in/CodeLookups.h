#pragma once

// Look-ups that anyone may make with a short code or an identifier (checking an invitation,
// joining with it, asking after an enrolment, completing one): each failed one counts against the
// caller's address, as failed sign-ins do, and against all addresses together, so that trying
// codes one after another takes longer than a code lives however many addresses try. A look-up is counted when it starts and taken back when it finds what it
// looked for; while the address must wait, nothing is looked up at all, so a right code then gets
// the same answer as a wrong one.

#include <chrono>
#include <string_view>

#include "Call.h"

namespace norvanta::standin {

// Counts a look-up from the call's address: how long the address must wait first, for its own
// failures or for everyone's (nothing was counted then), zero when it may look.
std::chrono::seconds countCodeLookup(Call& call);

// The look-up counted for this call found what it looked for.
void codeLookupFound(Call& call);

// "<tooMany>; try again in N seconds", as a person reads it.
std::string waitText(std::string_view tooMany, std::chrono::seconds wait);

// 429 with the usual error body and the wait as Retry-After.
ServiceReply mustWait(std::string_view tooMany, std::chrono::seconds wait);

inline constexpr std::string_view tooManyWrongCodes = "Too many wrong codes";

}  // namespace norvanta::standin
