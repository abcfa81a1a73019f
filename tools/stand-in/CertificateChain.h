#pragma once

// The stand-in's TLS identity, made fresh in memory at every start: a throwaway self-signed
// certificate authority and a server certificate it signs for 127.0.0.1, ::1 and localhost.
// Clients trust the authority through its PEM file; its key never leaves the process.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <expected>
#include <memory>
#include <string>

namespace norvanta::standin {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Certificate = std::unique_ptr<X509, X509Free>;
using PrivateKey = std::unique_ptr<EVP_PKEY, KeyFree>;

struct CertificateChain {
    Certificate authority;
    Certificate server;
    PrivateKey serverKey;

    // Makes a new chain (ECDSA P-256, SHA-256), valid from an hour ago for 30 days. The error
    // names the step that failed and OpenSSL's reason.
    static std::expected<CertificateChain, std::string> make();

    // The authority certificate in PEM form: the file clients are pointed at.
    std::string authorityPem() const;
};

}  // namespace norvanta::standin
