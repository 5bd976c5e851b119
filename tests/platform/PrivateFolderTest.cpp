/*
 * Checks how the per-user runtime folder is chosen under TMPDIR when XDG_RUNTIME_DIR is empty.
 * TemporaryBase points TMPDIR at a scratch folder and restores the environment when it goes. When
 * the usual folder name is taken by a link, an open folder, a file or another user's folder, a
 * fresh private folder beside it is used and the problem is named in one line.
 * RemoveFreshPrivateFolders later deletes that fresh folder with its contents. The instance lock
 * folder does not move with TMPDIR.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UserFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Members are destroyed in reverse order, so the environment is restored before the scratch folder
// is removed.
class TemporaryBase {
public:
    TemporaryBase()
    {
        environment_.Set("XDG_RUNTIME_DIR", "");
        environment_.Set("TMPDIR", scratch_.Path().string());
    }
    // The name expected when nothing is wrong: a fixed prefix and the effective uid, directly
    // under the scratch TMPDIR.
    fs::path UsualFolder() const { return scratch_ / ("tessaly-" + std::to_string(::geteuid())); }
    const testing_support::ScratchFolder& Scratch() const { return scratch_; }

private:
    testing_support::ScratchFolder scratch_;
    testing_support::ScopedEnvironment environment_;
};

// This uses lstat, not stat, so a link to a good folder does not pass; the folder must be a
// directory we own with mode exactly 0700.
bool IsPrivateFolderOfOurs(const fs::path& folder)
{
    struct stat st {};
    return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

} // namespace

TEST(PrivateFolder, ATakenPathIsNamedInOneLineAndAFreshFolderIsUsed)
{
    struct Planting {
        const char* what;
        const char* said;
        void (*plant)(const fs::path& usual, const fs::path& scratch);
    };
    // Each case plants something at the usual path and gives the phrase the one-line problem must
    // show right after that path.
    const Planting plantings[] = {
        {"symlink", "is a symbolic link",
         [](const fs::path& usual, const fs::path& scratch) {
             fs::create_directory(scratch / "elsewhere");
             fs::create_directory_symlink(scratch / "elsewhere", usual);
         }},
        {"open folder", "is open to other users",
         [](const fs::path& usual, const fs::path&) {
             fs::create_directory(usual);
             ::chmod(usual.c_str(), 0777);
         }},
        {"file", "is not a folder", [](const fs::path& usual, const fs::path&) { std::ofstream(usual) << "x"; }},
    };
    for (const Planting& planting : plantings) {
        TemporaryBase base;
        planting.plant(base.UsualFolder(), base.Scratch().Path());
        const platform::PrivateFolder found = platform::FindPrivateRuntimeFolder();
        ASSERT_FALSE(found.path.empty()) << planting.what;
        // The replacement sits beside the usual folder in TMPDIR, not at or through the planted
        // entry.
        EXPECT_NE(found.path, base.UsualFolder());
        EXPECT_EQ(found.path.parent_path(), base.Scratch().Path());
        EXPECT_TRUE(IsPrivateFolderOfOurs(found.path)) << planting.what;
        EXPECT_NE(found.problem.find(base.UsualFolder().string() + " " + planting.said), std::string::npos)
            << found.problem;
        EXPECT_NE(found.problem.find("using " + found.path.string() + " instead"), std::string::npos);
        EXPECT_EQ(found.problem.find('\n'), std::string::npos);
        // The rest of the process finds the same folder.
        EXPECT_EQ(platform::PrivateRuntimeFolder(), found.path);
        // Nothing is made in or through what was planted.
        if (fs::exists(base.Scratch() / "elsewhere")) {
            EXPECT_TRUE(fs::is_empty(base.Scratch() / "elsewhere"));
        }
        // The end of the run takes the fresh folder away, with what it holds, and leaves
        // what was planted alone.
        std::ofstream(found.path / "Tessaly_un_tsy.exe") << "copy";
        // Only the fresh folder goes, with the file written into it. The planted entry must stay;
        // it is checked with symlink_status, so a link counts even if it dangles.
        platform::RemoveFreshPrivateFolders();
        EXPECT_FALSE(fs::exists(found.path)) << planting.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(base.UsualFolder()))) << planting.what;
    }
}

TEST(PrivateFolder, AFolderOfAnotherUserIsNamedWithItsOwner)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder to another user";
    TemporaryBase base;
    fs::create_directory(base.UsualFolder());
    ASSERT_EQ(::chown(base.UsualFolder().c_str(), 65534, 65534), 0);
    const platform::PrivateFolder found = platform::FindPrivateRuntimeFolder();
    EXPECT_TRUE(IsPrivateFolderOfOurs(found.path));
    EXPECT_NE(found.problem.find("belongs to another user (uid 65534)"), std::string::npos) << found.problem;
}

TEST(PrivateFolder, TheUsualFolderSaysNothing)
{
    TemporaryBase base;
    const platform::PrivateFolder found = platform::FindPrivateRuntimeFolder();
    EXPECT_EQ(found.path, base.UsualFolder());
    EXPECT_TRUE(found.problem.empty());
}

// TMPDIR changes between the two calls: the lock folder must stay the same and lie outside the
// first TMPDIR, so processes with different TMPDIR values find one lock.
TEST(InstanceLockFolder, DoesNotDependOnTmpdir)
{
    testing_support::ScratchFolder first;
    testing_support::ScratchFolder second;
    testing_support::ScopedEnvironment environment;
    environment.Unset("XDG_RUNTIME_DIR");
    environment.Set("TMPDIR", first.Path().string());
    const fs::path withFirst = platform::FindInstanceLockFolder().path;
    environment.Set("TMPDIR", second.Path().string());
    EXPECT_EQ(platform::FindInstanceLockFolder().path, withFirst);
    EXPECT_FALSE(withFirst.empty());
    EXPECT_NE(withFirst.parent_path(), first.Path());
}
