#pragma once
// Whether a downloaded package is the publisher's: its signature file must be made by one
// of the configured keys, verify over the package and over its trusted comment, name this
// product, and a version no older than the installed one (unless a downgrade is allowed).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Install::Trust {

struct TrustPolicy {
    // Base64 key lines of the publisher's keys; empty: packages are not checked.
    std::vector<std::string> publicKeys;
    // The product the package must be for (UTF-8).
    std::string productName;
    // The version installed so far; empty when none is recorded.
    std::string installedVersion;
    bool allowDowngrade = false;
};

struct TrustVerdict {
    bool trusted = false;
    // Why the package is refused, in words; empty when it is trusted.
    std::string reason;
    // The version the signature vouches for (once the signature verified).
    std::string version;
};

// Where the signed bytes come from: the package's BLAKE2b-512 digest (for a prehashed
// signature; computed while it downloaded, when it was), and the whole package (for a
// legacy one). Each answers empty when the package cannot be read.
struct PackageContent {
    std::function<std::vector<unsigned char>()> blake2b512;
    std::function<std::string()> bytes;
};

// The package judged by its signature file's text.
TrustVerdict JudgePackage(std::string_view signatureText, const PackageContent& package, const TrustPolicy& policy);

// The package file's content, with the digest computed while it arrived when there is one.
PackageContent PackageFileContent(const std::string& narrowPath, std::vector<unsigned char> receivedBlake2b512 = {});

} // namespace Install::Trust
