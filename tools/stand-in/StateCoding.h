#pragma once

// What the stand-in's state file holds, and how it is written and read.
//
// The file is one JSON object (see StateCoding.cpp): records are written by the records' own coding,
// and what only the stand-in keeps (password hashes, hashes of session tokens, expiry times, the
// order of things) under keys of its own. It never holds a password or a session token, only their
// hashes.

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace norvanta::standin {

class Store;

// The version of the file this stand-in reads and writes.
inline constexpr int stateFileVersion = 1;

// What the file keeps, copied from the store: taken with the store's lock held (shared is
// enough), and encoded once the lock is released.
struct StateCopy;
std::shared_ptr<const StateCopy> copyState(const Store& store);
std::string encodeState(const StateCopy& copy);
// The store as the text of a state file. Call with the store's lock held (shared is enough).
std::string encodeState(const Store& store);

// Fills `store`, which must be empty, from the text of a state file; or says what is wrong, naming
// the value ("devices[2].logs: ..."). On an error the store is half filled and must not be used.
std::expected<void, std::string> decodeState(std::string_view text, Store& store);

// The most PBKDF2 rounds a kept password hash may ask for: ten times what a new password gets. A
// sign-in hashes with the kept count, so a larger one would hold a hashing slot for minutes.
inline constexpr std::int64_t maxPasswordIterations = 6'000'000;

}  // namespace norvanta::standin
