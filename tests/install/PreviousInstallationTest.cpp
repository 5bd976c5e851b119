/*
 * Tests how an earlier installation is found and used. ReadPreviousInstallation fills
 * previousInstallPath and previousUninstaller from values written with Utils::WriteRegistryValue
 * inside a UserEnvironment. GetDefaultInstallDir chooses the directory to propose from those
 * values. SkipPreviousUninstall reads set.ini to decide whether the earlier uninstall is skipped.
 * The path helpers are checked on their own.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "install/PreviousInstallation.h"
#include "support/UserEnvironment.h"
#include "utils/Registry.h"
#include "utils/StringUtils.h"

using namespace Install;

namespace fs = std::filesystem;

TEST(ReadPreviousInstallation, AssumesUninstEpWhenOnlyTheDirectoryWasRecorded)
{
    testing_support::UserEnvironment user;
    CPreviousInstallation previous;
    previous.ReadPreviousInstallation();
    EXPECT_EQ(previous.previousInstallPath, L"");
    EXPECT_EQ(previous.previousUninstaller, L"");

    const fs::path installed = user / "P" / "Tessaly";
    fs::create_directories(installed);
    // The program file has to exist for the recorded directory to count, as the next test shows.
    std::ofstream(installed / "Brisvane.exe") << "program";
    ASSERT_TRUE(Utils::WriteRegistryValue(L"InstallPath", installed.wstring()));
    previous.ReadPreviousInstallation();
    EXPECT_EQ(previous.previousInstallPath, installed.wstring());
    // Without an UnInstallEp value, the uninstaller is taken to be uninst.ep in the recorded
    // directory; once the value is written, it wins.
    EXPECT_EQ(previous.previousUninstaller, (installed / "uninst.ep").wstring());

    ASSERT_TRUE(Utils::WriteRegistryValue(L"UnInstallEp", (installed / "other.ep").wstring()));
    previous.ReadPreviousInstallation();
    EXPECT_EQ(previous.previousUninstaller, (installed / "other.ep").wstring());
}

// The record names an installation whose program was removed by hand, or by an installer
// that uninstalled before it downloaded: no "already installed", no uninstall, and the
// recorded directory is proposed for a fresh installation.
TEST(ReadPreviousInstallation, AnInstallationWhoseProgramIsGoneIsOfferedAFreshInstallation)
{
    testing_support::UserEnvironment user;
    const fs::path installed = user / "apps" / "Tessaly";
    fs::create_directories(installed);
    std::ofstream(installed / "uninst.ep") << "uninstaller";
    ASSERT_TRUE(Utils::WriteRegistryValue(L"InstallPath", installed.wstring()));
    CPreviousInstallation previous;

    struct Case {
        const char* name;
        bool programThere;
    };
    // The same object is read again for each case, and the program file is only ever created, so
    // the program-gone case must run first. Both cases propose the recorded directory because
    // uninst.ep exists there, and without set.ini nothing is skipped.
    for (const Case& c : {Case{"program gone", false}, Case{"program there", true}}) {
        SCOPED_TRACE(c.name);
        if (c.programThere) std::ofstream(installed / "Brisvane.exe") << "program";
        previous.ReadPreviousInstallation();
        EXPECT_EQ(previous.previousInstallPath, c.programThere ? installed.wstring() : L"");
        EXPECT_EQ(previous.previousUninstaller, c.programThere ? (installed / "uninst.ep").wstring() : L"");
        EXPECT_EQ(previous.GetDefaultInstallDir(), installed.wstring());
        EXPECT_FALSE(previous.SkipPreviousUninstall(installed.wstring()));
    }
}

TEST(GetDefaultInstallDir, ProposesTheEarlierDirectoryOnlyWhileItsUninstallerExists)
{
    testing_support::UserEnvironment user;
    const fs::path earlier = user / "earlier";
    fs::create_directories(earlier);
    CPreviousInstallation previous;
    previous.previousInstallPath = earlier.wstring();
    previous.previousUninstaller = (earlier / "uninst.ep").wstring();

    // The earlier uninstaller does not exist yet, so the fresh default is proposed.
    const std::wstring fresh = previous.GetDefaultInstallDir();
    EXPECT_EQ(fresh, FreshDefaultInstallDir(previous.adminAccount, previous.adminGroupMember));
    EXPECT_TRUE(fresh.starts_with(user.Home().wstring())) << "a folder of the user's own";

    std::ofstream(earlier / "uninst.ep") << "x";
    EXPECT_EQ(previous.GetDefaultInstallDir(), earlier.wstring());
}

TEST(FreshDefaultInstallDir, IsTheDataFolderForAnElevatedAdministratorElseThePrograms)
{
    testing_support::UserEnvironment user;
    // With both flags true, the folder is under ~/.local/share, or under XDG_DATA_HOME once that
    // is set. Otherwise either programs folder is accepted.
    EXPECT_EQ(FreshDefaultInstallDir(true, true), (user.Home() / ".local/share/quorel/Tessaly").wstring());
    user.Set("XDG_DATA_HOME", (user / "data").string());
    EXPECT_EQ(FreshDefaultInstallDir(true, true), (user / "data/quorel/Tessaly").wstring());
    const std::wstring programs = FreshDefaultInstallDir(true, false);
    EXPECT_TRUE(programs == L"/opt/Tessaly" || programs == (user.Home() / ".local/opt/Tessaly").wstring()) << programs;
    EXPECT_EQ(FreshDefaultInstallDir(false, false), programs);
}

TEST(IsSameDirectory, ComparesResolvedDirectories)
{
    testing_support::ScratchFolder scratch;
    fs::create_directories(scratch / "P/Tessaly");
    fs::create_directory_symlink(scratch / "P", scratch / "link");
    const std::wstring base = scratch.Path().wstring();
    // Trailing slashes, . and .. parts, and symlinks are resolved, but letter case is kept. A
    // directory not yet created still compares by its normalized text, and an empty path matches
    // nothing.
    struct Case {
        std::wstring a, b;
        bool same;
    } cases[] = {
        {base + L"/P/Tessaly", base + L"/P/Tessaly/", true},
        {base + L"/P/Tessaly", base + L"/P/./x/../Tessaly", true},
        {base + L"/P/Tessaly", base + L"/link/Tessaly", true},
        {base + L"/P/Tessaly", base + L"/p/tessaly", false}, // case matters here
        {base + L"/P/Tessaly", base + L"/P", false},
        {base + L"/P/New", base + L"/P/New/", true},      // not created yet
        {base + L"/P/软件", base + L"/link/软件/", true}, // names outside ASCII
        {base + L"/P/软件", base + L"/P/软体", false},
        {L"", base, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSameDirectory(c.a, c.b), c.same)
            << Utils::WideToMultiByte(c.a, Utils::CP_UTF8) << " " << Utils::WideToMultiByte(c.b, Utils::CP_UTF8);
}

TEST(SkipPreviousUninstall, OnlyTheExactTextFalseInTheSameDirectory)
{
    testing_support::ScratchFolder scratch;
    fs::create_directories(scratch / "Tessaly");
    fs::create_directories(scratch / "Other");
    CPreviousInstallation previous;
    previous.previousInstallPath = (scratch / "Tessaly").wstring();
    // Section and key names ignore case, and the value may be quoted and spaced, but it must be
    // exactly false in lower case. The chosen directory must also be the recorded one. Both
    // directories get the same settings on each case.
    struct Case {
        const char* settings;
        const char* chosen;
        bool skip;
    } cases[] = {
        {"[Uninstall]\nIsOverride=false\n", "Tessaly", true},
        {"[uninstall]\nisoverride = \"false\"\n", "Tessaly/", true},
        {"[Uninstall]\nIsOverride=False\n", "Tessaly", false},
        {"[Uninstall]\nIsOverride=true\n", "Tessaly", false},
        {"[Uninstall]\nIsOverride=false\n", "Other", false},
        {"", "Tessaly", false},
    };
    for (const auto& c : cases) {
        for (const char* dir : {"Tessaly", "Other"}) std::ofstream(scratch / dir / "set.ini") << c.settings;
        EXPECT_EQ(previous.SkipPreviousUninstall((scratch / c.chosen).wstring()), c.skip) << c.settings << c.chosen;
    }
}

TEST(JoinPath, PutsExactlyOneSeparatorBetween)
{
    // Separators on either side are merged into one, and an empty first part still gives a leading
    // slash.
    EXPECT_EQ(JoinPath(L"/a", L"b"), L"/a/b");
    EXPECT_EQ(JoinPath(L"/a/", L"/b"), L"/a/b");
    EXPECT_EQ(JoinPath(L"", L"b"), L"/b");
}
