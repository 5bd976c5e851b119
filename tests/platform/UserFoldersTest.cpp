#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "platform/UserFolders.h"
#include "support/ScopedEnvironment.h"
#include "support/ScratchFolder.h"

namespace {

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
    environment.Set("XDG_RUNTIME_DIR", "");
    environment.Set("TMPDIR", scratch.Path().string());
    const auto folder = platform::PrivateRuntimeFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.parent_path(), scratch.Path());
    EXPECT_EQ(ModeOf(folder), 0700u);
}
