#pragma once

// Random identifiers and codes, session tokens and password hashes of the stand-in. Every random
// value comes from OpenSSL's RAND_bytes; passwords are kept only as salted PBKDF2-HMAC-SHA256.

#include <cstdint>
#include <string>
#include <string_view>

namespace norvanta::standin {

// `byteCount` random bytes as lower-case hex (twice as many characters).
std::string randomHex(std::size_t byteCount);

// `bytes` as lower-case hex (twice as many characters).
std::string hexOf(std::string_view bytes);

// A random RFC 4122 version-4 identifier in its standard text form.
std::string randomUuid();

// A code of `length` characters from an alphabet without look-alikes (no 0/O, 1/I/L), upper case.
std::string randomCode(std::size_t length);

// The SHA-256 of `text` as lower-case hex. Sessions are looked up by the hash of their token, so
// the token itself is not kept.
std::string sha256Hex(std::string_view text);

struct PasswordHash {
    std::string salt;  // 16 random bytes
    std::string hash;  // 32 bytes of PBKDF2-HMAC-SHA256
    int iterations = 0;
};

// Salts and hashes a password. `iterations` is settable so that tests need not pay for the
// production cost on every account they make.
PasswordHash hashPassword(std::string_view password, int iterations);

// Compares in constant time.
bool verifyPassword(std::string_view password, const PasswordHash& stored);

}  // namespace norvanta::standin
