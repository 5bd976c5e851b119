#include "download/PackageDigest.h"

#include <algorithm>

namespace Download {

namespace {

constexpr size_t kMd5Length = 32;
constexpr size_t kSha256Length = 64;

bool IsHex(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace

std::optional<Utils::DigestAlgorithm> ExpectedDigestAlgorithm(const std::string& expected)
{
    // Any 32 characters have always counted as an MD5 digest; the longer one must be hex,
    // so that a long path segment of another kind still means "no digest".
    if (expected.size() == kMd5Length) return Utils::DigestAlgorithm::Md5;
    if (expected.size() == kSha256Length && IsHex(expected)) return Utils::DigestAlgorithm::Sha256;
    return std::nullopt;
}

DigestVerdict CheckPackageDigest(const std::string& expected, const std::string& narrowTargetPath,
                                 const std::string& actualHex)
{
    if (!ExpectedDigestAlgorithm(expected)) return DigestVerdict::NoDigest;
    const std::string actual = ReceivedDigest(expected, narrowTargetPath, actualHex);
    // Exact comparison: an upper-case digest in the URL never matches.
    if (actual.size() == expected.size() && actual != expected) return DigestVerdict::Mismatch;
    return DigestVerdict::Match;
}

std::string ReceivedDigest(const std::string& expected, const std::string& narrowTargetPath,
                           const std::string& actualHex)
{
    const auto algorithm = ExpectedDigestAlgorithm(expected);
    if (!algorithm) return actualHex;
    if (actualHex.size() == expected.size()) return actualHex;
    if (narrowTargetPath.empty()) return {};
    Utils::DigestStream stream(*algorithm);
    return stream.UpdateFromFile(narrowTargetPath) ? stream.HexDigest() : std::string();
}

} // namespace Download
