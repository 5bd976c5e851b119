#pragma once
// The side files of a multi-part download: target + "_" + index, joined into the target,
// and the digest of the joined file, computed on the way so that it is not read again.

#include <cstdint>
#include <string>

#include "utils/Md5Stream.h"

namespace Download {

std::string GetPartPath(const std::string& narrowPath, int index);
// Deletes the part files of indices 0 and 1; failures are ignored.
void DeletePartFiles(const std::string& narrowPath);
// Size of a file, 0 when it does not exist or cannot be read.
int64_t ExistingFileSize(const std::string& path);
// Appends the whole of `source` to `target`, streaming, and feeds the bytes to `digest`
// when given. False when anything cannot be read or written, including a full disk.
bool AppendFile(const std::string& target, const std::string& source, Utils::Md5Stream* digest = nullptr);

struct PartMerge {
    enum class Outcome { Merged, WriteFailed, WrongLength };
    Outcome outcome = Outcome::WriteFailed;
    // Of the merged file, when every one of its bytes went through the digest; else empty.
    std::string md5;
};

// Joins part files 0 to count - 1 into the target: the others are appended to the first,
// which then becomes the target. `firstPartDigest` holds the digest of the first part as
// far as it was computed while that part arrived; it is read again from the file when it
// does not cover the whole of it. The part files are gone afterwards, and so is the
// target unless it was merged with exactly `expectedLength` bytes.
PartMerge MergePartFiles(const std::string& narrowPath, int count, Utils::Md5Stream& firstPartDigest,
                         int64_t expectedLength);

} // namespace Download
