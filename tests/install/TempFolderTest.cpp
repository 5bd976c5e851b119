/*
 * Checks the installer's temporary folder. It is made with mode 0700 inside XDG_RUNTIME_DIR, or,
 * without that variable, inside a "tessaly-<euid>" folder under TMPDIR, and it is returned as a
 * wide path ending in a slash. A symlink, a folder open to others or owned by another user, or a
 * folder that cannot be made gives the empty string. The fixture points XDG_RUNTIME_DIR at a
 * scratch folder of mode 0700.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "install/TempFolder.h"
#include "support/TestFolders.h"

using namespace Install;

namespace {

class TempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        ::chmod(scratch.Path().c_str(), 0700);
        environment.Set("XDG_RUNTIME_DIR", scratch.Path().string());
    }

    // The folder's name is fixed, so the tests can name the exact path the function must use.
    std::filesystem::path Expected() const { return scratch / "~VarnholtTemp.92482B06FB471E17"; }

    ScratchFolder scratch;
    ScopedEnvironment environment;
};

TEST_F(TempFolderTest, IsAPrivateFolderInTheRuntimeFolder)
{
    EXPECT_EQ(GetInstallerTempFolder(), Expected().wstring() + L"/");
    struct stat st {};
    // lstat rather than stat, so a symlink at that path would be seen as a link and not as the
    // folder it points to.
    ASSERT_EQ(::lstat(Expected().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(GetInstallerTempFolder(), Expected().wstring() + L"/"); // and again once it exists
}

TEST_F(TempFolderTest, FallsBackToAPerUserFolderInTmpdir)
{
    environment.Unset("XDG_RUNTIME_DIR");
    environment.Set("TMPDIR", scratch.Path().string());
    const auto expected = scratch / ("tessaly-" + std::to_string(::geteuid())) / "~VarnholtTemp.92482B06FB471E17";
    EXPECT_EQ(GetInstallerTempFolder(), expected.wstring() + L"/");
}

TEST_F(TempFolderTest, RefusesFoldersOthersCouldHavePrepared)
{
    const auto elsewhere = scratch / "elsewhere";
    std::filesystem::create_directory(elsewhere);
    ::chmod(elsewhere.c_str(), 0700);
    std::filesystem::create_directory_symlink(elsewhere, Expected());
    EXPECT_EQ(GetInstallerTempFolder(), L"");

    std::filesystem::remove(Expected());
    std::filesystem::create_directory(Expected());
    ::chmod(Expected().c_str(), 0777);
    EXPECT_EQ(GetInstallerTempFolder(), L"");

    if (::geteuid() == 0) { // only root can give a folder away
        ::chmod(Expected().c_str(), 0700);
        ASSERT_EQ(::chown(Expected().c_str(), 65534, 65534), 0);
        EXPECT_EQ(GetInstallerTempFolder(), L"");
    }
}

TEST_F(TempFolderTest, UncreatableFolderGivesTheEmptyPath)
{
    environment.Unset("XDG_RUNTIME_DIR");
    WriteTextFile(scratch / "not-a-folder", "x");
    environment.Set("TMPDIR", (scratch / "not-a-folder").string());
    EXPECT_EQ(GetInstallerTempFolder(), L"");
}

} // namespace
