#include "TestCertificates.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <stdexcept>
#include <utility>
#include <vector>

namespace norvanta::testing {
namespace {

// Reports only the oldest queued OpenSSL error, then empties the queue so that leftovers cannot be
// blamed on a later, unrelated failure.
[[noreturn]] void fail(const char* step) {
    std::string message = std::string("test certificates: ") + step + " failed";
    if (unsigned long code = ERR_get_error(); code != 0) {
        // ERR_error_string_n truncates the text to fit these 256 bytes, so an overlong reason is
        // cut short rather than overflowing.
        char reason[256];
        ERR_error_string_n(code, reason, sizeof reason);
        message += ": ";
        message += reason;
    }
    ERR_clear_error();
    throw std::runtime_error(message);
}

// Null library context and property query select OpenSSL's defaults; "P-256" names the curve for
// the "EC" key type.
KeyPtr makeKey() {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    if (!key) fail("EC key generation");
    return key;
}

// `value` is the extension in OpenSSL's configuration syntax (for example "critical,CA:TRUE"); it
// also names the failed step when that text is rejected.
struct Extension {
    int nid;
    const char* value;
};

// `issuer` and `issuerKey` are null for the self-signed authority.
CertificatePtr makeCertificate(EVP_PKEY* subjectKey, const char* commonName, X509* issuer,
                               EVP_PKEY* issuerKey, const std::vector<Extension>& extensions) {
    CertificatePtr certificate(X509_new());
    if (!certificate) fail("X509_new");
    X509* cert = certificate.get();
    if (X509_set_version(cert, X509_VERSION_3) != 1) fail("X509_set_version");

    // Random serials keep two services' chains from ever looking alike to a verifier.
    std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
    // 63 random bits with the top bit allowed to be zero give a positive serial below 2^63.
    if (!serial || BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1
        || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert))) {
        fail("serial number");
    }
    // An hour of slack on either side absorbs clock differences; two days outlive any test run.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert), -60L * 60)
        || !X509_gmtime_adj(X509_getm_notAfter(cert), 2L * 24 * 60 * 60)) {
        fail("validity");
    }
    if (X509_set_pubkey(cert, subjectKey) != 1) fail("X509_set_pubkey");

    X509_NAME* name = X509_get_subject_name(cert);
    const auto* organisation = reinterpret_cast<const unsigned char*>("Norvanta tests");
    // A length of -1 means the text is measured up to its terminator; location -1 with set 0
    // appends each entry as its own name component.
    if (X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, organisation, -1, -1, 0) != 1
        || X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                      reinterpret_cast<const unsigned char*>(commonName), -1, -1,
                                      0) != 1) {
        fail("subject name");
    }
    // For the self-signed authority the certificate is its own signer, so the issuer name equals
    // the subject name.
    X509* signer = issuer != nullptr ? issuer : cert;
    if (X509_set_issuer_name(cert, X509_get_subject_name(signer)) != 1) fail("issuer name");

    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, signer, cert, nullptr, nullptr, 0);
    for (const Extension& wanted : extensions) {
        // With the signer set in the context, "keyid:always" copies the signer's subject key
        // identifier; this is why the authority also gets "hash".
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, wanted.nid, wanted.value);
        if (extension == nullptr) fail(wanted.value);
        const int added = X509_add_ext(cert, extension, -1);
        // The extension is freed on both outcomes, before the check, so a failed add does not leak
        // it.
        X509_EXTENSION_free(extension);
        if (added != 1) fail("X509_add_ext");
    }

    // X509_sign returns the signature length, so any value of zero or below is a failure.
    if (X509_sign(cert, issuerKey != nullptr ? issuerKey : subjectKey, EVP_sha256()) <= 0) {
        fail("X509_sign");
    }
    return certificate;
}

}  // namespace

// pathlen:0 lets the authority sign only end-entity certificates. The leaf is not a CA, is limited
// to server authentication, and lists both names clients connect by.
TestCertificates TestCertificates::make() {
    KeyPtr authorityKey = makeKey();
    CertificatePtr authority = makeCertificate(
        authorityKey.get(), "Norvanta test CA", nullptr, nullptr,
        {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
         {NID_key_usage, "critical,keyCertSign,cRLSign"},
         {NID_subject_key_identifier, "hash"}});

    KeyPtr leafKey = makeKey();
    CertificatePtr leaf = makeCertificate(
        leafKey.get(), "127.0.0.1", authority.get(), authorityKey.get(),
        {{NID_basic_constraints, "critical,CA:FALSE"},
         {NID_key_usage, "critical,digitalSignature"},
         {NID_ext_key_usage, "serverAuth"},
         {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
         {NID_subject_key_identifier, "hash"},
         {NID_authority_key_identifier, "keyid:always"}});

    // The authority's key is dropped here: nothing can be signed by it again.
    return TestCertificates{std::move(authority), std::move(leaf), std::move(leafKey)};
}

std::string TestCertificates::authorityPem() const {
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!bio || PEM_write_bio_X509(bio.get(), authority.get()) != 1) fail("PEM_write_bio_X509");
    char* data = nullptr;
    // The memory buffer is not null-terminated, so the returned length bounds the copy, which is
    // taken before the BIO is freed.
    const long length = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(length));
}

}  // namespace norvanta::testing
