#include <gtest/gtest.h>

#include <fstream>

#include "platform/FileClone.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

TEST(CloneFile, MakesAFileOfItsOwnWithTheSameBytesAndMode)
{
    testing_support::ScratchFolder scratch;
    const fs::path original = scratch / "program";
    std::ofstream(original) << "version 1";
    fs::permissions(original, fs::perms::owner_all | fs::perms::group_read, fs::perm_options::replace);

    std::error_code error;
    ASSERT_TRUE(platform::CloneFile(original, scratch / "kept", error)) << error.message();
    EXPECT_EQ(testing_support::ReadFile((scratch / "kept").string()), "version 1");
    EXPECT_EQ(fs::status(scratch / "kept").permissions(), fs::perms::owner_all | fs::perms::group_read);

    // Written in place, as a package may: the copy keeps the old bytes (a hard link would not).
    std::ofstream(original, std::ios::in | std::ios::out) << "version 2";
    EXPECT_EQ(testing_support::ReadFile((scratch / "kept").string()), "version 1");

    // Nothing is written through what is already there.
    fs::create_symlink(scratch / "elsewhere", scratch / "link");
    EXPECT_FALSE(platform::CloneFile(original, scratch / "link", error));
    EXPECT_FALSE(fs::exists(scratch / "elsewhere"));
    EXPECT_FALSE(platform::CloneFile(scratch / "missing", scratch / "other", error));
    EXPECT_FALSE(fs::exists(scratch / "other"));
}
