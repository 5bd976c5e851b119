/*
 * Part files are named after the target plus "_" and an index. Merging appends each later part
 * onto part 0, renames that to the target and feeds every byte to a running MD5, so the joined
 * file is not read again. The part files are deleted after every merge, whatever its outcome.
 */
#include "download/PartFiles.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace Download {

namespace {

// Lets unique_ptr close the source FILE on every return path of AppendFile.
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

} // namespace

std::string GetPartPath(const std::string& narrowPath, int index)
{
    return narrowPath + "_" + std::to_string(index);
}

void DeletePartFiles(const std::string& narrowPath)
{
    std::error_code ec;
    for (int index = 0; index < 2; ++index) std::filesystem::remove(GetPartPath(narrowPath, index), ec);
}

int64_t ExistingFileSize(const std::string& path)
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

bool AppendFile(const std::string& target, const std::string& source, Utils::Md5Stream* digest)
{
    std::unique_ptr<FILE, FileCloser> in(std::fopen(source.c_str(), "rb"));
    // Append mode keeps the bytes the target already holds. Both opens are checked together, so
    // the target handle is closed by hand if only it opened.
    FILE* out = std::fopen(target.c_str(), "ab");
    if (!in || !out) {
        if (out) std::fclose(out);
        return false;
    }
    // Large blocks: the merge runs at disk speed without holding the file in memory.
    std::vector<char> block(1 << 20);
    bool ok = true;
    for (size_t n; ok && (n = std::fread(block.data(), 1, block.size(), in.get())) > 0;) {
        if (digest) digest->Update(block.data(), n);
        ok = std::fwrite(block.data(), 1, n, out) == n;
    }
    // ferror tells a read error from the end of the file, since either one ends the loop. The
    // fclose result counts too, because buffered writes can first fail when they are flushed.
    ok = ok && !std::ferror(in.get());
    return std::fclose(out) == 0 && ok;
}

PartMerge MergePartFiles(const std::string& narrowPath, int count, Utils::Md5Stream& firstPartDigest,
                         int64_t expectedLength)
{
    const std::string mergeTarget = GetPartPath(narrowPath, 0);
    const auto firstSize = static_cast<uint64_t>(ExistingFileSize(mergeTarget));
    // Example: part 0 holds 300 bytes, 100 of them from an earlier attempt, but the digest saw
    // only 200. The sizes differ, so the digest is reset and the whole file is hashed again.
    if (firstPartDigest.Size() != firstSize) {
        firstPartDigest.Reset();
        firstPartDigest.UpdateFromFile(mergeTarget, firstSize);
    }
    bool merged = true;
    for (int i = 1; i < count && merged; ++i)
        merged = AppendFile(mergeTarget, GetPartPath(narrowPath, i), &firstPartDigest);
    std::error_code ec;
    if (merged) std::filesystem::rename(mergeTarget, narrowPath, ec);
    DeletePartFiles(narrowPath);
    PartMerge result;
    result.outcome = !merged || ec ? PartMerge::Outcome::WriteFailed : PartMerge::Outcome::Merged;
    if (result.outcome == PartMerge::Outcome::Merged && ExistingFileSize(narrowPath) != expectedLength)
        result.outcome = PartMerge::Outcome::WrongLength;
    if (result.outcome != PartMerge::Outcome::Merged) std::filesystem::remove(narrowPath, ec);
    if (firstPartDigest.Size() == static_cast<uint64_t>(expectedLength)) result.md5 = firstPartDigest.HexDigest();
    return result;
}

} // namespace Download
