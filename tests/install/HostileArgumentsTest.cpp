/*
 * Feeds install directories containing quotes, trailing backslashes, blanks, a leading dash and
 * non-ASCII text to CInstaller and CUnInstaller. FakeProgram records the argv its program was
 * started with, and the tests check that each directory arrives as one whole token in the expected
 * position. The last test interrupts a running package and checks that a process it started ends
 * and that no further event is sent.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "install/CInstaller.h"
#include "install/CUnInstaller.h"
#include "RunnerTestSupport.h"
#include "utils/StringUtils.h"

using namespace Install;

namespace fs = std::filesystem;

namespace {

// Install directories that once broke the package's command line: one started another
// program, one moved the installation elsewhere, one kept the package from starting.
const std::vector<std::string> kHostileDirectories = {
    "/tmp/x/evil\" -x=\"dir", "/tmp/dir\\",      "/tmp/dir\\\\",   "/tmp/quote\"in", "/tmp/my dir",
    "-leading dash",          "/tmp/\\\"both\\", "/tmp/中文 目录",
};

// Counts from the end, 0 being the last argument; too few arguments give an empty string, so the
// expectation fails instead of indexing out of range.
std::string Last(const std::vector<std::string>& arguments, size_t fromEnd)
{
    return arguments.size() > fromEnd ? arguments[arguments.size() - 1 - fromEnd] : "";
}

} // namespace

TEST(HostileArguments, ThePackageGetsTheInstallDirectoryAsExactlyItsTokens)
{
    for (const std::string& directory : kHostileDirectories) {
        SCOPED_TRACE(directory);
        ScratchDir dir;
        // The package itself lies in a folder with a quote and a blank in its name.
        fs::create_directory(dir.Path() / "in \"here\\");
        // The package lies in a folder whose name has a quote, a blank and a trailing backslash,
        // so its own path has to be quoted correctly as well.
        FakeProgram package(dir.Path() / "in \"here\\" / "__Package_Tessaly.exe", "");
        EventLog log;
        {
            CInstaller installer(log.Callback(), L"\"" + package.WidePath() + L"\"",
                                 Utils::MultiByteToWide(directory, Utils::CP_UTF8), false, false, false);
            // The quoted value must reach the package as one token without its quotes, as argument
            // 8 below.
            installer.installCommand = L"-channel=\"web 7\"";
            installer.Start();
            installer.WaitUntilDone();
        }
        const auto arguments = package.Arguments();
        // Eleven arguments in all, the last two carrying the directory as -instdir= and /D=.
        ASSERT_EQ(arguments.size(), 11u);
        EXPECT_EQ(arguments[0], package.Path().string());
        EXPECT_EQ(arguments[8], "-channel=web 7");
        EXPECT_EQ(Last(arguments, 1), "-instdir=" + directory);
        EXPECT_EQ(Last(arguments, 0), "/D=" + directory);
        EXPECT_EQ(log.Events().back(), (Event{IST_CODE_SUCCESS, 1, L""}));
    }
}

TEST(HostileArguments, TheUninstallerGetsItsFolderAsTheWholeLastToken)
{
    for (const std::string& directory : kHostileDirectories) {
        SCOPED_TRACE(directory);
        ScratchDir dir;
        fs::create_directory(dir.Path() / "temp \"folder");
        FakeProgram uninstaller(dir.Path() / "temp \"folder" / "Tessaly_un_tsy.exe", "");
        EventLog log;
        {
            CUnInstaller runner(log.Callback(), uninstaller.WidePath(),
                                Utils::MultiByteToWide(directory, Utils::CP_UTF8), {false, true});
            runner.Start();
            runner.WaitUntilDone();
        }
        const auto arguments = uninstaller.Arguments();
        // The uninstaller gets six arguments, the directory only in the last one, after _?=.
        ASSERT_EQ(arguments.size(), 6u);
        EXPECT_EQ(Last(arguments, 0), "_?=" + directory);
        EXPECT_EQ(log.Events().back(), (Event{UNIST_CODE_SUCCESS, 1, L""}));
    }
}

TEST(PackageInterrupt, TheSignalReachesThePackageAndWhatItStartedAndNothingMoreIsSent)
{
    ScratchDir dir;
    // The script keeps a helper process alive, whose pid HolderPid returns, then reports progress
    // and sleeps 30 seconds, so the package is still running at the interrupt.
    FakeProgram package(dir.Path() / "__Package_Tessaly.exe",
                        "hold-output 30000\nchunk Progress=0.1\\n\nsleep 30000\nchunk State=Success\\n\n");
    EventLog log;
    CInstaller installer(log.Callback(), L"\"" + package.WidePath() + L"\"", L"", false, false, false);
    installer.Start();
    ASSERT_TRUE(log.WaitForCount(3));
    const int holder = package.HolderPid();
    ASSERT_NE(holder, 0);

    installer.Interrupt(SIGINT);
    EXPECT_EQ(log.Events().size(), 3u); // no success, no failure: the installer is ending
    // Polls up to 500 times 10 ms, about five seconds, for the helper process to end.
    for (int i = 0; i < 500 && ProcessExists(holder); ++i) ::usleep(10000);
    EXPECT_FALSE(ProcessExists(holder));
}
