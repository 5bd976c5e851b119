/*
 * Checks the two new-file helpers. CopyToNewFile puts a fresh file with the given mode at the
 * target: it replaces an old file or a planted symbolic link without writing through it, and
 * leaves nothing behind on failure. CreateNewFile refuses any existing name, dangling links
 * included, and gives the requested mode whatever the umask.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "platform/NewFile.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes.
std::string Contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

TEST(CopyToNewFile, APlantedLinkIsReplacedNotWrittenThrough)
{
    testing_support::ScratchFolder scratch;
    const auto source = scratch.WriteFile("uninst.ep", "the uninstaller");
    const auto victim = scratch.WriteFile("victim", "someone else's file");
    ::chmod(victim.c_str(), 0600);
    const auto copy = scratch / "Tessaly_un_tsy.exe";
    // The copy's name is a link to another file with mode 0600; following it would overwrite that
    // file and make it executable.
    fs::create_symlink(victim, copy);

    std::error_code error;
    ASSERT_TRUE(platform::CopyToNewFile(source, copy, 0700, error)) << error.message();
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(Contents(copy), "the uninstaller");
    EXPECT_EQ(Contents(victim), "someone else's file");
    struct stat st {};
    ASSERT_EQ(::stat(victim.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u); // not made executable either
    ASSERT_EQ(::lstat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST(CopyToNewFile, AnOldCopyIsReplacedAndAFailedCopyLeavesNothing)
{
    testing_support::ScratchFolder scratch;
    const auto copy = scratch.WriteFile("copy", "an older, longer copy");
    std::error_code error;
    ASSERT_TRUE(platform::CopyToNewFile(scratch.WriteFile("a", "new"), copy, 0700, error));
    EXPECT_EQ(Contents(copy), "new");

    // A missing source must fail with no_such_file_or_directory and leave the existing copy in
    // place.
    EXPECT_FALSE(platform::CopyToNewFile(scratch / "missing", copy, 0700, error));
    EXPECT_EQ(error, std::errc::no_such_file_or_directory);
    EXPECT_TRUE(fs::exists(copy)); // a missing source touches nothing
    EXPECT_FALSE(platform::CopyToNewFile(scratch / "a", scratch / "no-folder" / "copy", 0700, error));
    EXPECT_FALSE(fs::exists(scratch / "no-folder" / "copy"));
}

TEST(CreateNewFile, RefusesAnythingThatExistsAndKeepsTheExecuteBits)
{
    testing_support::ScratchFolder scratch;
    const auto existing = scratch.WriteFile("existing", "x");
    fs::create_symlink(scratch / "nowhere", scratch / "dangling");
    std::error_code error;
    EXPECT_FALSE(platform::CreateNewFile(existing, 0700, error));
    EXPECT_EQ(error, std::errc::file_exists);
    EXPECT_FALSE(platform::CreateNewFile(scratch / "dangling", 0700, error));
    EXPECT_FALSE(fs::exists(scratch / "nowhere"));

    // Umask 077 would strip the group and other bits from 0755, so getting 0755 shows the
    // requested mode is applied in full despite the umask.
    const mode_t old = ::umask(077);
    EXPECT_TRUE(platform::CreateNewFile(scratch / "fresh", 0755, error));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat((scratch / "fresh").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0755u);
}
