/*
 * Checks GetUrlMd5, which returns the URL path segment just before the file name. Also checks
 * FileMd5Hex, which hashes a whole file to 32 lowercase hex digits, or returns an empty string
 * when the path cannot be read as a file.
 */
#include <gtest/gtest.h>

#include "support/ScratchFolder.h"
#include "utils/Md5.h"

struct UrlCase {
    const char* url;
    const char* expected;
};

class GetUrlMd5Test : public testing::TestWithParam<UrlCase> {};

TEST_P(GetUrlMd5Test, TakesTheSegmentBeforeTheFileName)
{
    EXPECT_EQ(Utils::GetUrlMd5(GetParam().url), GetParam().expected);
}

// With a trailing slash the last folder is the segment, and a bare host name counts as one. With
// no segment before the file name, the result is empty.
INSTANTIATE_TEST_SUITE_P(Cases, GetUrlMd5Test,
                         testing::Values(UrlCase{"http://h/files/0123456789abcdef0123456789abcdef/setup.exe",
                                                 "0123456789abcdef0123456789abcdef"},
                                         UrlCase{"http://h/a/b/", "b"}, UrlCase{"http://h/setup.exe", "h"},
                                         UrlCase{"/setup.exe", ""}, UrlCase{"setup.exe", ""}, UrlCase{"", ""}));

TEST(FileMd5Hex, DigestsWholeFilesAcrossBlockBoundaries)
{
    testing_support::ScratchFolder scratch;
    EXPECT_EQ(Utils::FileMd5Hex(scratch.WriteFile("empty", "").string()), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Utils::FileMd5Hex(scratch.WriteFile("abc", "abc").string()), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Utils::FileMd5Hex(scratch.WriteFile("million", std::string(1000000, 'a')).string()),
              "7707d6ae4e027c70eea2a935c2296f21");
    // A file of exactly 1 << 20 bytes checks only that the digest has its full length.
    EXPECT_EQ(Utils::FileMd5Hex(scratch.WriteFile("block", std::string(1 << 20, 'a')).string()).size(), 32u);
}

TEST(FileMd5Hex, IsEmptyForNoPathOrAnUnreadableFile)
{
    testing_support::ScratchFolder scratch;
    EXPECT_EQ(Utils::FileMd5Hex(""), "");
    EXPECT_EQ(Utils::FileMd5Hex((scratch / "missing").string()), "");
    EXPECT_EQ(Utils::FileMd5Hex(scratch.Path().string()), ""); // a folder
}
