/*
 * Checks the user folder lookups on a POSIX system. Each location comes from its XDG variable when
 * that variable holds an absolute path, and otherwise from HOME. The private runtime folder falls
 * back to TMPDIR when XDG_RUNTIME_DIR is empty, and must be created with mode 0700. Variables are
 * set through ScopedEnvironment, and the runtime folder is placed in a ScratchFolder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/UserFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"
#include "support/TestFolders.h"

namespace {

// lstat reports a symbolic link itself rather than its target. The 07777 mask keeps the
// permission, setuid, setgid and sticky bits and drops the file type bits. A failed lstat leaves
// st zeroed, so the result is 0.
mode_t ModeOf(const std::filesystem::path& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(PrivateRuntimeFolder, IsCreatedPrivateWithoutARuntimeDirectory)
{
    testing_support::ScratchFolder scratch;
    testing_support::ScopedEnvironment environment;
    // An empty XDG_RUNTIME_DIR must count as unset, forcing the TMPDIR fallback.
    environment.Set("XDG_RUNTIME_DIR", "");
    environment.Set("TMPDIR", scratch.Path().string());
    const auto folder = platform::PrivateRuntimeFolder();
    ASSERT_FALSE(folder.empty());
    // The folder must be created directly inside TMPDIR, not deeper.
    EXPECT_EQ(folder.parent_path(), scratch.Path());
    EXPECT_EQ(ModeOf(folder), 0700u);
}

namespace {

TEST(UserFolders, HonourXdgVariablesThenHome)
{
    ScopedEnvironment environment;
    environment.Set("HOME", "/home/someone");
    environment.Set("XDG_CONFIG_HOME", "/scratch/config");
    environment.Set("XDG_DATA_HOME", "/scratch/data");
    environment.Set("XDG_DOCUMENTS_DIR", "/scratch/docs");
    EXPECT_EQ(platform::ConfigHomeFolder(), "/scratch/config");
    EXPECT_EQ(platform::DataHomeFolder(), "/scratch/data");
    EXPECT_EQ(platform::DocumentsFolder(), "/scratch/docs");

    // Relative values are not usable locations and are ignored, as are empty ones.
    environment.Set("XDG_CONFIG_HOME", "relative/config");
    environment.Set("XDG_DATA_HOME", "");
    environment.Unset("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(platform::ConfigHomeFolder(), "/home/someone/.config");
    EXPECT_EQ(platform::DataHomeFolder(), "/home/someone/.local/share");
    EXPECT_EQ(platform::DocumentsFolder(), "/home/someone/Documents");
    // The answer depends on the effective user id: root gets /opt, and any other user gets a
    // folder under HOME.
    EXPECT_EQ(platform::ProgramFilesFolder(), ::geteuid() == 0 ? "/opt" : "/home/someone/.local/opt");
}

} // namespace
