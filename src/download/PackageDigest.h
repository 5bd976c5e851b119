#pragma once
// The checksum rule of the downloaders: the expected MD5 digest is the path segment
// before the file name of the final URL; a segment that is not 32 characters long means
// there is nothing to compare, and so does a file whose digest cannot be computed.

#include <string>

namespace Download {

enum class DigestVerdict { Match, Mismatch, NoDigest };

// `expectedMd5` as taken from the final URL (Utils::GetUrlMd5). `actualMd5` is the
// digest computed while the file was written; empty: the file is read to compute it.
DigestVerdict CheckPackageDigest(const std::string& expectedMd5, const std::string& narrowTargetPath,
                                 const std::string& actualMd5 = {});

// The digest the check compared: `actualMd5`, or the file's when that is empty.
std::string ReceivedDigest(const std::string& narrowTargetPath, const std::string& actualMd5 = {});

} // namespace Download
