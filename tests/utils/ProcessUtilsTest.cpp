/*
 * Checks FindProcessIdByName against a real child process, and CreateDirectories on nested,
 * repeated, oddly named and impossible paths.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/Process.h"
#include "platform/ProcessInfo.h"
#include "support/ScratchFolder.h"
#include "utils/ProcessUtils.h"

TEST(FindProcessIdByName, FindsLongNamesExactlyAndCaseSensitively)
{
    testing_support::ScratchFolder scratch;
    // Longer than the 15 characters the kernel keeps as a process name.
    const auto program = scratch / "UtilsLookupProbe.exe";
    // A copy of sleep under a 20-character name runs for 30 seconds, long enough for the lookups
    // below.
    std::filesystem::copy_file("/bin/sleep", program);
    std::error_code error;
    auto process = platform::Process::Spawn({program.string(), "30"}, -1, -1, -1, error);
    ASSERT_TRUE(process) << error.message();

    EXPECT_EQ(Utils::FindProcessIdByName(L"UtilsLookupProbe.exe"), process->Id());
    // A different case, a missing extension and an empty name all miss, so only the exact full
    // name matches.
    EXPECT_EQ(Utils::FindProcessIdByName(L"utilslookupprobe.exe"), 0);
    EXPECT_EQ(Utils::FindProcessIdByName(L"UtilsLookupProbe"), 0);
    EXPECT_EQ(Utils::FindProcessIdByName(L""), 0);
    // Only the owner's processes count when one is named.
    EXPECT_EQ(Utils::FindProcessIdByName(L"UtilsLookupProbe.exe", platform::CurrentUserId()), process->Id());
    EXPECT_EQ(Utils::FindProcessIdByName(L"UtilsLookupProbe.exe", platform::CurrentUserId() + 1), 0);
    process->Kill();
    process->WaitForExit(-1);
    // After Kill and WaitForExit the process has been reaped, so the lookup returns 0.
    EXPECT_EQ(Utils::FindProcessIdByName(L"UtilsLookupProbe.exe"), 0);
}

TEST(CreateDirectories, CreatesEachMissingLevel)
{
    testing_support::ScratchFolder scratch;
    std::filesystem::create_directory(scratch / "a");
    const std::wstring base = scratch.Path().wstring();
    // Only a exists beforehand, so b and c must each be created.
    EXPECT_TRUE(Utils::CreateDirectories(base + L"/a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "a/b/c"));
    EXPECT_TRUE(Utils::CreateDirectories(base + L"/a/b/c")); // already there
    EXPECT_TRUE(Utils::CreateDirectories(base + L"/d/e/"));  // trailing separator
    EXPECT_TRUE(std::filesystem::is_directory(scratch / "d/e"));
    EXPECT_TRUE(Utils::CreateDirectories(base + L"/中文 目录"));
}

TEST(CreateDirectories, FailsWhereAFolderCannotBe)
{
    testing_support::ScratchFolder scratch;
    scratch.WriteFile("file", "x");
    const std::wstring base = scratch.Path().wstring();
    EXPECT_FALSE(Utils::CreateDirectories(base + L"/file/sub"));
    EXPECT_FALSE(Utils::CreateDirectories(base + L"/file"));
    EXPECT_FALSE(Utils::CreateDirectories(L""));
    // A 5000-character component cannot be created, so the call fails.
    EXPECT_FALSE(Utils::CreateDirectories(base + L"/" + std::wstring(5000, L'x')));
    // Root ignores the folder's 0500 mode, so this check runs only for other users.
    if (::geteuid() != 0) { // root writes anywhere
        std::filesystem::create_directory(scratch / "locked");
        std::filesystem::permissions(scratch / "locked",
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(Utils::CreateDirectories(base + L"/locked/sub"));
    }
}
