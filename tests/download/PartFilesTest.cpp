// Joining the part files of a multi-part download: the target holds the parts in order,
// its digest comes out of the merge whatever the first part's digest covered, and a
// target of the wrong length is not left behind.
#include <gtest/gtest.h>

#include "download/PartFiles.h"
#include "download/support/DownloadFiles.h"
#include "download/support/LoopbackServer.h"
#include "utils/Md5.h"

using namespace TestSupport;
using namespace Download;

namespace {

class PartFilesTest : public ::testing::Test {
protected:
    std::string Target() const { return (scratch / "pkg.bin").string(); }
    void WriteParts()
    {
        WriteWholeFile(GetPartPath(Target(), 0), first);
        WriteWholeFile(GetPartPath(Target(), 1), second);
    }

    ScratchFolder scratch;
    const std::string first = MakeContent(300000, 1);
    const std::string second = MakeContent(200000, 2);
};

TEST_F(PartFilesTest, MergesInOrderWithTheDigestOfTheWholeFile)
{
    // Digest of none, part or all of the first part, as earlier attempts may leave it.
    for (size_t digested : {size_t{0}, size_t{1000}, first.size()}) {
        SCOPED_TRACE(digested);
        WriteParts();
        Utils::Md5Stream digest;
        digest.Update(first.data(), digested);
        const PartMerge merge = MergePartFiles(Target(), 2, digest, static_cast<int64_t>(first.size() + second.size()));
        EXPECT_EQ(merge.outcome, PartMerge::Outcome::Merged);
        EXPECT_TRUE(ReadWholeFile(Target()) == first + second);
        EXPECT_EQ(merge.md5, Utils::FileMd5Hex(Target()));
        EXPECT_FALSE(std::filesystem::exists(GetPartPath(Target(), 0)));
        EXPECT_FALSE(std::filesystem::exists(GetPartPath(Target(), 1)));
    }
}

TEST_F(PartFilesTest, AMergeOfTheWrongLengthLeavesNoFile)
{
    WriteParts();
    Utils::Md5Stream digest;
    const PartMerge merge = MergePartFiles(Target(), 2, digest, static_cast<int64_t>(first.size() + second.size() + 1));
    EXPECT_EQ(merge.outcome, PartMerge::Outcome::WrongLength);
    EXPECT_EQ(merge.md5, "");
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_FALSE(std::filesystem::exists(GetPartPath(Target(), 1)));
}

TEST_F(PartFilesTest, AMissingPartIsAWriteFailure)
{
    WriteWholeFile(GetPartPath(Target(), 0), first);
    Utils::Md5Stream digest;
    const PartMerge merge = MergePartFiles(Target(), 2, digest, static_cast<int64_t>(first.size() + second.size()));
    EXPECT_EQ(merge.outcome, PartMerge::Outcome::WriteFailed);
    EXPECT_FALSE(std::filesystem::exists(Target()));
    EXPECT_FALSE(std::filesystem::exists(GetPartPath(Target(), 0)));
}

} // namespace
