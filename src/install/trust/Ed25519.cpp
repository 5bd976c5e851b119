/*
 * Checks Ed25519 signatures with OpenSSL's one-shot EVP verify, which is how OpenSSL handles
 * Ed25519.
 */
#include "install/trust/Ed25519.h"

#include <openssl/evp.h>

#include <memory>

namespace Install::Trust {

bool VerifyEd25519(const std::array<unsigned char, 32>& publicKey, const std::array<unsigned char, 64>& signature,
                   std::string_view message)
{
    // The custom deleters free the key and the context on every return path.
    std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, publicKey.data(), publicKey.size()), &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!key || !context) return false;
    // Ed25519 takes no separate digest, so the digest argument must be null.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only a result of 1 is a match; a bad signature and an internal error both give false.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

} // namespace Install::Trust
