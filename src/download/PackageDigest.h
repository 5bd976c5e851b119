#pragma once
// The checksum rule of the downloaders: the expected digest is the path segment before
// the file name of the final URL, 32 characters for MD5 or 64 hex digits for SHA-256; any
// other segment means there is nothing to compare, and so does a file whose digest cannot
// be computed.

#include <optional>
#include <string>

#include "utils/Md5Stream.h"

namespace Download {

enum class DigestVerdict { Match, Mismatch, NoDigest };

// The algorithm an expected digest names; nothing when it names none.
std::optional<Utils::DigestAlgorithm> ExpectedDigestAlgorithm(const std::string& expected);

// `expected` as taken from the final URL (Utils::GetUrlMd5). `actualHex` is the digest of
// that algorithm computed while the file was written; empty (or of another algorithm):
// the file is read to compute it.
DigestVerdict CheckPackageDigest(const std::string& expected, const std::string& narrowTargetPath,
                                 const std::string& actualHex = {});

// The digest the check compared: `actualHex`, or the file's when that is not usable.
std::string ReceivedDigest(const std::string& expected, const std::string& narrowTargetPath,
                           const std::string& actualHex = {});

} // namespace Download
