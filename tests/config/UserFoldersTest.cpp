/*
 * Checks that the platform folder lookups take absolute XDG variables as given. Relative, empty or
 * unset values fall back to paths under HOME. Also checks where program files go for root and for
 * other users.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/TestFolders.h"
#include "platform/UserFolders.h"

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
    // An effective uid of 0 means root, which gets /opt. Any other user gets a folder under HOME.
    EXPECT_EQ(platform::ProgramFilesFolder(), ::geteuid() == 0 ? "/opt" : "/home/someone/.local/opt");
}

} // namespace
