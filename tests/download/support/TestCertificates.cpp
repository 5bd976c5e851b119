#include "download/support/TestCertificates.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <stdexcept>

namespace TestSupport {
namespace {

std::unique_ptr<EVP_PKEY, KeyDeleter> NewKey()
{
    // EVP_EC_gen returns null on failure, which is turned into an exception.
    std::unique_ptr<EVP_PKEY, KeyDeleter> key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("cannot make a key");
    return key;
}

void AddExtension(X509* certificate, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Passing issuer and subject lets the "hash" and "keyid" values resolve: the subject key
    // identifier is computed from the certificate's own key, and the authority key identifier is
    // taken from the issuer's.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension || X509_add_ext(certificate, extension, -1) != 1)
        throw std::runtime_error("cannot add a certificate extension");
    // X509_add_ext adds a copy, so the extension made here is freed either way once added.
    X509_EXTENSION_free(extension);
}

// A certificate for `key` named `commonName`, signed by the issuer (itself when null).
std::unique_ptr<X509, X509Deleter> MakeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer,
                                                   EVP_PKEY* issuerKey, long serial)
{
    std::unique_ptr<X509, X509Deleter> certificate(X509_new());
    X509* c = certificate.get();
    // Version numbers are zero-based, so 2 makes an X.509 v3 certificate, which the extensions
    // require.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 86400);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    const bool selfSigned = issuer == nullptr;
    X509_set_issuer_name(c, selfSigned ? name : X509_get_subject_name(issuer));
    X509* signer = selfSigned ? c : issuer;
    if (selfSigned) {
        AddExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        // The server certificate's authority key identifier is taken from this identifier.
        AddExtension(c, signer, NID_subject_key_identifier, "hash");
    } else {
        AddExtension(c, signer, NID_basic_constraints, "CA:FALSE");
        AddExtension(c, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        AddExtension(c, signer, NID_ext_key_usage, "serverAuth");
        AddExtension(c, signer, NID_authority_key_identifier, "keyid");
    }
    // Signed with the issuer's key, which is the certificate's own key when it is self-signed.
    if (X509_sign(c, issuerKey, EVP_sha256()) == 0) throw std::runtime_error("cannot sign a certificate");
    return certificate;
}

} // namespace

TestCertificates TestCertificates::Create(const std::filesystem::path& folder)
{
    TestCertificates made;
    made.caKey = NewKey();
    made.caCertificate = MakeCertificate(made.caKey.get(), "Tessaly Test CA", nullptr, made.caKey.get(), 1);
    made.serverKey = NewKey();
    made.serverCertificate =
        MakeCertificate(made.serverKey.get(), "127.0.0.1", made.caCertificate.get(), made.caKey.get(), 2);
    made.caFile = folder / "test-ca.pem";
    FILE* out = std::fopen(made.caFile.c_str(), "w");
    if (!out) throw std::runtime_error("cannot write the CA file");
    const bool written = PEM_write_X509(out, made.caCertificate.get()) == 1;
    // The file is closed even when the write failed, and either failure throws.
    if (std::fclose(out) != 0 || !written) throw std::runtime_error("cannot write the CA file");
    return made;
}

} // namespace TestSupport
