/*
 * Builds, in memory, a two-link certificate chain: a self-signed P-256 authority and a "localhost"
 * server certificate that it signs, both valid from an hour ago until thirty days ahead. make
 * generates both keys, then the authority, then the server certificate under it, and keeps the
 * server key for the TLS side. makeCertificate sets the fields, extensions and signature, and any
 * failed OpenSSL step becomes error text through failure. authorityPem exports the authority as
 * PEM so that a client can be told to trust it.
 */
#include "CertificateChain.h"

#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <utility>

namespace norvanta::standin {

namespace {

// Reports only the oldest error on OpenSSL's queue, then clears the queue so leftover errors do
// not show up in a later failure's message.
std::string failure(const std::string& step) {
    std::string reason = step;
    unsigned long code = ERR_get_error();
    if (code != 0) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        reason += ": ";
        reason += text;
    }
    ERR_clear_error();
    return reason;
}

// Returns an empty key when generation fails; make checks both keys before using either.
PrivateKey makeKey() { return PrivateKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256")); }

bool addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The issuer is passed so the key-identifier extensions can read its key id; for the
    // self-signed authority, issuer and certificate are the same object.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (extension == nullptr) {
        return false;
    }
    // X509_add_ext stores its own copy, so this extension is freed whether or not adding it
    // worked.
    bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

bool setRandomSerial(X509* certificate) {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        return false;
    }
    // Clearing the top bit keeps the 128-bit big-endian value below 2^127, so its DER encoding
    // never reads as negative.
    bytes[0] &= 0x7f;  // a positive serial
    BIGNUM* number = BN_bin2bn(bytes, sizeof bytes, nullptr);
    if (number == nullptr) {
        return false;
    }
    // Writes into the certificate's existing serial field instead of allocating a new integer.
    bool set = BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate)) != nullptr;
    BN_free(number);
    return set;
}

// A certificate for `key` named `commonName`, signed by `issuerKey` under `issuer` (itself when
// issuer is null). The extensions make it a CA or a TLS server certificate.
std::expected<Certificate, std::string> makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer,
                                                        EVP_PKEY* issuerKey, bool isAuthority) {
    Certificate certificate(X509_new());
    if (!certificate) {
        return std::unexpected(failure("X509_new"));
    }
    X509* cert = certificate.get();
    // notBefore is set an hour back so that a client whose clock runs slightly behind still
    // accepts the certificate.
    constexpr long hour = 60L * 60L;
    constexpr long thirtyDays = 30L * 24L * hour;
    X509_NAME* name = X509_get_subject_name(cert);
    // Version value 2 means X.509 v3, which the extensions below require.
    if (X509_set_version(cert, 2) != 1 || !setRandomSerial(cert) ||
        X509_gmtime_adj(X509_getm_notBefore(cert), -hour) == nullptr ||
        X509_gmtime_adj(X509_getm_notAfter(cert), thirtyDays) == nullptr || X509_set_pubkey(cert, key) != 1 ||
        X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("Norvanta stand-in"),
                                   -1, -1, 0) != 1 ||
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                   0) != 1) {
        return std::unexpected(failure("certificate fields"));
    }
    // With no issuer, the issuer name equals the subject name, which makes the certificate
    // self-signed.
    X509* signer = issuer != nullptr ? issuer : cert;
    if (X509_set_issuer_name(cert, X509_get_subject_name(signer)) != 1) {
        return std::unexpected(failure("issuer name"));
    }
    // pathlen:0 lets the authority sign only end certificates; the server certificate is limited
    // to serverAuth and to the loopback addresses and localhost.
    bool extensions = isAuthority
                          ? addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE,pathlen:0") &&
                                addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign") &&
                                addExtension(cert, signer, NID_subject_key_identifier, "hash")
                          : addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE") &&
                                addExtension(cert, signer, NID_key_usage, "critical,digitalSignature") &&
                                addExtension(cert, signer, NID_ext_key_usage, "serverAuth") &&
                                addExtension(cert, signer, NID_subject_key_identifier, "hash") &&
                                addExtension(cert, signer, NID_authority_key_identifier, "keyid:always") &&
                                addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,IP:::1,DNS:localhost");
    if (!extensions) {
        return std::unexpected(failure("certificate extensions"));
    }
    // X509_sign returns the signature length, so zero means failure.
    if (X509_sign(cert, issuerKey, EVP_sha256()) == 0) {
        return std::unexpected(failure("X509_sign"));
    }
    return certificate;
}

}  // namespace

std::expected<CertificateChain, std::string> CertificateChain::make() {
    PrivateKey authorityKey = makeKey();
    PrivateKey serverKey = makeKey();
    if (!authorityKey || !serverKey) {
        return std::unexpected(failure("key generation"));
    }
    auto authority =
        makeCertificate(authorityKey.get(), "Norvanta stand-in authority", nullptr, authorityKey.get(), true);
    if (!authority) {
        return std::unexpected(authority.error());
    }
    // The authority must exist first, because the server's authority key identifier is copied from
    // the authority's subject key identifier.
    auto server = makeCertificate(serverKey.get(), "localhost", authority->get(), authorityKey.get(), false);
    if (!server) {
        return std::unexpected(server.error());
    }
    CertificateChain chain;
    chain.authority = std::move(*authority);
    chain.server = std::move(*server);
    chain.serverKey = std::move(serverKey);
    return chain;
}

// Returns an empty string if the memory BIO cannot be created or the write fails.
std::string CertificateChain::authorityPem() const {
    std::string pem;
    BIO* bio = BIO_new(BIO_s_mem());
    if (bio == nullptr) {
        return pem;
    }
    if (PEM_write_bio_X509(bio, authority.get()) == 1) {
        char* data = nullptr;
        // data points into the BIO's own buffer, so it is copied before BIO_free.
        long length = BIO_get_mem_data(bio, &data);
        if (length > 0) {
            pem.assign(data, static_cast<std::size_t>(length));
        }
    }
    BIO_free(bio);
    return pem;
}

}  // namespace norvanta::standin
