#pragma once
// Test keys and signatures made with the publisher's own tool (Debian's minisign), so
// that the installer is checked against what publishers really produce. Every key made
// here is a throw-away test key without a password.

#include <filesystem>
#include <string>

namespace testing_support {

// Whether minisign is installed (scripts/bootstrap installs it).
bool MinisignAvailable();

struct MinisignKey {
    std::filesystem::path secretKey;
    std::string publicKeyLine; // the base64 line of the public key file
};

// A new key pair in `folder` under `name`.
MinisignKey MakeMinisignKey(const std::filesystem::path& folder, const std::string& name);

enum class SignatureKind { Prehashed, Legacy };

// The text of the signature file of `file` with this trusted comment.
std::string SignWithMinisign(const MinisignKey& key, const std::filesystem::path& file,
                             const std::string& trustedComment, SignatureKind kind = SignatureKind::Prehashed);

} // namespace testing_support

// Skips the test when minisign is missing, saying so.
#define SKIP_WITHOUT_MINISIGN()                                                                                        \
    do {                                                                                                               \
        if (!testing_support::MinisignAvailable()) GTEST_SKIP() << "minisign is not installed (scripts/bootstrap)";    \
    } while (false)
