/*
 * Checks the registry emulation, which keeps values in registry.ini in a VarnholtSoft/Tessaly
 * folder under XDG_CONFIG_HOME, or under ~/.config without it, with mode 0600. The fixture points
 * the variable at a scratch folder. The tests cover exact round trips, case-insensitive names,
 * refused values, unwritable places and two processes writing at once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/TestFolders.h"
#include "platform/RegistryStore.h"
#include "utils/Registry.h"

namespace {

class RegistryTest : public testing::Test {
protected:
    void SetUp() override { environment.Set("XDG_CONFIG_HOME", scratch.Path().string()); }

    ScratchFolder scratch;
    ScopedEnvironment environment;
    // Built from scratch, so it relies on scratch being declared above it.
    std::filesystem::path storeFile = scratch / "VarnholtSoft/Tessaly/registry.ini";
};

TEST_F(RegistryTest, ValuesReadBackExactly)
{
    std::wstring text = L"untouched";
    // A failed read leaves the output string as it was.
    EXPECT_FALSE(Utils::ReadRegistryValue(L"InstallPath", text));
    EXPECT_EQ(text, L"untouched");

    const std::wstring tricky[] = {
        L"/home/u/.local/opt/Tessaly", L"  padded  ", L"\"quoted\"", L"'", L"", L"a=b;c", L"\x5B89\x88C5"};
    for (const std::wstring& value : tricky) {
        ASSERT_TRUE(Utils::WriteRegistryValue(L"InstallPath", value));
        ASSERT_TRUE(Utils::ReadRegistryValue(L"InstallPath", text));
        EXPECT_EQ(text, value);
    }
    ASSERT_TRUE(Utils::WriteRegistryValue(L"UnInstallEp", L"/opt/Tessaly/uninst.ep"));
    // Value names ignore case, as in the registry.
    ASSERT_TRUE(Utils::ReadRegistryValue(L"uninstallep", text));
    EXPECT_EQ(text, L"/opt/Tessaly/uninst.ep");

    struct stat st {};
    ASSERT_EQ(::stat(storeFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, RefusesValuesThatWouldBreakTheFile)
{
    ASSERT_TRUE(Utils::WriteRegistryValue(L"InstallPath", L"/opt/Tessaly"));
    // A newline in a value or an = in a name could add lines or keys to the file, so both writes
    // fail and the earlier value survives.
    EXPECT_FALSE(Utils::WriteRegistryValue(L"InstallPath", L"/opt\n[Evil]"));
    EXPECT_FALSE(Utils::WriteRegistryValue(L"Bad=Name", L"x"));
    std::wstring text;
    ASSERT_TRUE(Utils::ReadRegistryValue(L"InstallPath", text));
    EXPECT_EQ(text, L"/opt/Tessaly");
}

TEST_F(RegistryTest, FollowsHomeWithoutXdgConfigHome)
{
    environment.Unset("XDG_CONFIG_HOME");
    environment.Set("HOME", scratch.Path().string());
    ASSERT_TRUE(Utils::WriteRegistryValue(L"InstallPath", L"/x"));
    EXPECT_TRUE(std::filesystem::exists(scratch / ".config/VarnholtSoft/Tessaly/registry.ini"));
}

TEST_F(RegistryTest, AnUnwritableLocationIsAFailure)
{
    // A file with the name of the store's first folder makes both writing and reading fail.
    WriteTextFile(scratch / "VarnholtSoft", "a file where the folder should be");
    EXPECT_FALSE(Utils::WriteRegistryValue(L"InstallPath", L"/x"));
    std::wstring text;
    EXPECT_FALSE(Utils::ReadRegistryValue(L"InstallPath", text));
}

TEST_F(RegistryTest, ConcurrentWritersFromTwoProcessesLoseNothing)
{
    constexpr int kValuesPerWriter = 40;
    const auto nameOf = [](int writer, int i) {
        return L"Value" + std::to_wstring(writer) + L"_" + std::to_wstring(i);
    };
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        children[writer] = ::fork();
        ASSERT_GE(children[writer], 0);
        if (children[writer] == 0) {
            bool ok = true;
            // A child exits 0 only if all 40 of its writes succeeded; _exit skips the parent's
            // test teardown.
            for (int i = 0; i < kValuesPerWriter; ++i) ok &= Utils::WriteRegistryValue(nameOf(writer, i), L"v");
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Reads the file directly: all 80 names from both children must be present, so neither writer
    // overwrote the other's additions.
    const platform::RegistryStore store(storeFile);
    for (int writer = 0; writer < 2; ++writer)
        for (int i = 0; i < kValuesPerWriter; ++i) EXPECT_EQ(store.Read(nameOf(writer, i)), L"v") << writer << "/" << i;
}

} // namespace
