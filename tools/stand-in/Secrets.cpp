/*
 * Supplies random hex text, UUIDs and codes from OpenSSL's generator, along with SHA-256 digests
 * and PBKDF2-HMAC-SHA256 password hashes. Random values come from randomBytes, and every hex
 * output goes through hex. Any OpenSSL failure aborts the process instead of returning a value.
 * hashPassword stores a 16-byte salt and the iteration count, and verifyPassword reuses both to
 * recompute the hash and compare it in constant time.
 */
#include "Secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace norvanta::standin {

namespace {

std::vector<unsigned char> randomBytes(std::size_t count) {
    // A count of zero returns an empty vector without calling RAND_bytes.
    std::vector<unsigned char> bytes(count);
    // Without randomness no token or code can be trusted; there is no sound way to go on.
    if (count > 0 && RAND_bytes(bytes.data(), static_cast<int>(count)) != 1) {
        std::abort();
    }
    return bytes;
}

// Writes two lowercase digits per byte, high nibble first: 0xA5 becomes "a5".
std::string hex(const unsigned char* data, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(digits[data[i] >> 4]);
        text.push_back(digits[data[i] & 0x0f]);
    }
    return text;
}

}  // namespace

std::string hexOf(std::string_view bytes) {
    return hex(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string randomHex(std::size_t byteCount) {
    auto bytes = randomBytes(byteCount);
    return hex(bytes.data(), bytes.size());
}

std::string randomUuid() {
    auto bytes = randomBytes(16);
    // Sets the version-4 nibble in byte 6 and the RFC 4122 variant bits in byte 8. The result is
    // 36 characters, grouped 8-4-4-4-12.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);
    std::string text = hex(bytes.data(), bytes.size());
    return text.substr(0, 8) + "-" + text.substr(8, 4) + "-" + text.substr(12, 4) + "-" + text.substr(16, 4) + "-" +
           text.substr(20);
}

std::string randomCode(std::size_t length) {
    static constexpr std::string_view alphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    std::string code;
    code.reserve(length);
    // Rejection sampling keeps every character equally likely.
    constexpr unsigned limit = 256 - (256 % alphabet.size());
    // Each round draws `length` more bytes until the code is full. A length of 0 returns an empty
    // code without drawing.
    while (code.size() < length) {
        for (unsigned char byte : randomBytes(length)) {
            if (byte < limit && code.size() < length) {
                code.push_back(alphabet[byte % alphabet.size()]);
            }
        }
    }
    return code;
}

std::string sha256Hex(std::string_view text) {
    // EVP_Digest sets size to 32 for SHA-256, which gives 64 hex characters.
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(text.data(), text.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        std::abort();
    }
    return hex(digest.data(), size);
}

namespace {

std::string pbkdf2(std::string_view password, const std::string& salt, int iterations) {
    // The derived key is always 32 bytes, and the salt is passed as raw bytes held in a
    // std::string.
    std::string out(32, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char*>(salt.data()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), static_cast<int>(out.size()),
                          reinterpret_cast<unsigned char*>(out.data())) != 1) {
        std::abort();
    }
    return out;
}

}  // namespace

PasswordHash hashPassword(std::string_view password, int iterations) {
    auto salt = randomBytes(16);
    PasswordHash stored;
    stored.salt.assign(salt.begin(), salt.end());
    // A count below 1 is stored as 1, so verifyPassword recomputes with the same count that was
    // used here.
    stored.iterations = iterations < 1 ? 1 : iterations;
    stored.hash = pbkdf2(password, stored.salt, stored.iterations);
    return stored;
}

bool verifyPassword(std::string_view password, const PasswordHash& stored) {
    // An empty stored hash never verifies, whatever the password.
    if (stored.hash.empty()) {
        return false;
    }
    std::string candidate = pbkdf2(password, stored.salt, stored.iterations);
    // The size check comes first. CRYPTO_memcmp then takes the same time wherever the bytes
    // differ.
    return candidate.size() == stored.hash.size() &&
           CRYPTO_memcmp(candidate.data(), stored.hash.data(), candidate.size()) == 0;
}

}  // namespace norvanta::standin
