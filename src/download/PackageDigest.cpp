#include "download/PackageDigest.h"

#include "utils/Md5.h"

namespace Download {

DigestVerdict CheckPackageDigest(const std::string& expectedMd5, const std::string& narrowTargetPath,
                                 const std::string& actualMd5)
{
    constexpr size_t kDigestLength = 32;
    if (expectedMd5.size() != kDigestLength) return DigestVerdict::NoDigest;
    const std::string actual = ReceivedDigest(narrowTargetPath, actualMd5);
    // Exact comparison: an upper-case digest in the URL never matches.
    if (actual.size() == kDigestLength && actual != expectedMd5) return DigestVerdict::Mismatch;
    return DigestVerdict::Match;
}

std::string ReceivedDigest(const std::string& narrowTargetPath, const std::string& actualMd5)
{
    return actualMd5.empty() ? Utils::FileMd5Hex(narrowTargetPath) : actualMd5;
}

} // namespace Download
