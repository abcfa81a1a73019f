#pragma once

// The certificate chain of the test service, made fresh in memory for each service: a
// throwaway self-signed CA and a leaf it signs for 127.0.0.1 and localhost. ECDSA P-256 keys;
// nothing is ever written to the repository.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace norvanta::testing {

struct X509Deleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using CertificatePtr = std::unique_ptr<X509, X509Deleter>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyDeleter>;

struct TestCertificates {
    CertificatePtr authority;
    CertificatePtr leaf;
    KeyPtr leafKey;

    // Throws std::runtime_error carrying OpenSSL's reason when a step fails.
    static TestCertificates make();

    std::string authorityPem() const;
};

}  // namespace norvanta::testing
