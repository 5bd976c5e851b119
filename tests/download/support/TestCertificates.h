#pragma once
// A certificate authority made at test time and a server certificate for 127.0.0.1 that
// it signed, so that HTTPS can be tested without any file in the repository.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>

namespace TestSupport {

struct X509Deleter {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};

struct TestCertificates {
    std::unique_ptr<EVP_PKEY, KeyDeleter> caKey;
    std::unique_ptr<X509, X509Deleter> caCertificate;
    std::unique_ptr<EVP_PKEY, KeyDeleter> serverKey;
    std::unique_ptr<X509, X509Deleter> serverCertificate;
    std::filesystem::path caFile; // the CA certificate as PEM

    // Makes both and writes the CA certificate into `folder`. Throws on failure.
    static TestCertificates Create(const std::filesystem::path& folder);
};

} // namespace TestSupport
