#pragma once
// Ed25519 signature checks through OpenSSL.

#include <array>
#include <string_view>

namespace Install::Trust {

// Whether `signature` is the signature of `message` by `publicKey`.
bool VerifyEd25519(const std::array<unsigned char, 32>& publicKey, const std::array<unsigned char, 64>& signature,
                   std::string_view message);

} // namespace Install::Trust
