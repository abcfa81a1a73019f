#pragma once

// Look-ups that anyone may make with a short code (checking an invitation, joining with it,
// completing an enrolment): each failed one counts against the caller's address, as failed
// sign-ins do, and against all addresses together, so that trying codes one after another takes
// longer than a code lives however many addresses try. A look-up is counted when it starts and
// taken back when it finds what it looked for; while the address must wait, nothing is looked up
// at all, so a right code then gets the same answer as a wrong one. Asking after an enrolment is
// none of these: it names the random device id that only the device was given, and is never
// counted nor held back, so that a device hears of its enrolment however many guess codes.

#include <chrono>
#include <string_view>

#include "Call.h"

namespace norvanta::standin {

// Whose failures hold a look-up back: its own address's, or those of all addresses together.
struct LookupWait {
    std::chrono::seconds wait{0};
    bool forEveryone = false;

    explicit operator bool() const { return wait > std::chrono::seconds(0); }
    // "Too many wrong codes; try again in N seconds", or, when everyone waits, that code checks
    // are paused for everyone and for how long.
    std::string text() const;
};

// Counts a look-up of `code` from the call's address: how long it must wait first, false when it
// may look. Nothing is looked up while it waits. Refused because everyone waits, the look-up
// counts against its address as a failed one when the address was refused for another code
// lately: trying code after code while everyone waits is guessing, and must not pass for having
// failed none; asking again for the same code is what a person with a right one does.
LookupWait countCodeLookup(Call& call, std::string_view code);

// The look-up counted for this call found what it looked for.
void codeLookupFound(Call& call);

// "<tooMany>; try again in N seconds", as a person reads it.
std::string waitText(std::string_view tooMany, std::chrono::seconds wait);

// 429 with the usual error body and the wait as Retry-After.
ServiceReply mustWait(std::string_view tooMany, std::chrono::seconds wait);
ServiceReply mustWait(const LookupWait& wait);

inline constexpr std::string_view tooManyWrongCodes = "Too many wrong codes";

}  // namespace norvanta::standin
