#pragma once
// The publisher's key and signature files as minisign writes them.
//
// A public key is one base64 line of "Ed", an 8-byte key id and the 32-byte Ed25519 key.
// A signature file has four lines: "untrusted comment: ...", the base64 signature ("Ed"
// over the file itself, or "ED" over its BLAKE2b-512 digest, then the signing key's id
// and the 64-byte signature), "trusted comment: ...", and the base64 global signature
// over the signature bytes followed by the trusted comment's text.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace Install::Trust {

// Signature files are a few hundred bytes; anything past this is not one.
inline constexpr size_t kMaxSignatureFileBytes = 64 * 1024;

using KeyId = std::array<unsigned char, 8>;

struct PublicKey {
    KeyId keyId{};
    std::array<unsigned char, 32> key{};
};

enum class SignatureAlgorithm {
    Legacy,    // "Ed": the signature covers the file's bytes
    Prehashed, // "ED": the signature covers the file's BLAKE2b-512 digest
};

struct SignatureFile {
    SignatureAlgorithm algorithm = SignatureAlgorithm::Prehashed;
    KeyId keyId{};
    std::array<unsigned char, 64> signature{};
    std::string trustedComment; // the text after "trusted comment: "
    std::array<unsigned char, 64> globalSignature{};
};

// The key of one base64 key line (blanks around it are ignored); nothing when it is not one.
std::optional<PublicKey> ParsePublicKey(std::string_view base64Line);

// The signature file, or why it is not one, in words.
std::variant<SignatureFile, std::string> ParseSignatureFile(std::string_view text);

// The key id as minisign prints it (16 upper-case hex digits, most significant first).
std::string KeyIdText(const KeyId& keyId);

} // namespace Install::Trust
