// The uninstaller runner against the fixture program playing the uninstaller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <pthread.h>

#include "RunnerTestSupport.h"
#include "install/CInstaller.h"
#include "install/CUnInstaller.h"

using namespace Install;

namespace {

// Every run logs kStart first and kLaunch once the program is about to be started. An uninstaller
// that ends without a State line gives kEndedWithoutFinalLine with value 1 whatever its exit code,
// as the "exit 4" run and the runs without an exit show.
const Event kStart{UNIST_CODE_START, 0, L""};
const Event kLaunch{UNIST_CODE_PROGRESS, 0, L""};
const Event kEndedWithoutFinalLine{UNIST_CODE_SUCCESS, 1, L""};

// Starts the runner, blocks in WaitUntilDone until its thread has finished, then returns every
// event the callback logged, in order.
std::vector<Event> RunUninstaller(const std::filesystem::path& path, const std::wstring& ownerDir,
                                  UninstallAccounts accounts = {})
{
    EventLog log;
    CUnInstaller uninstaller(log.Callback(), path.wstring(), ownerDir, accounts);
    uninstaller.Start();
    uninstaller.WaitUntilDone();
    return log.Events();
}

} // namespace

TEST(UnInstallerRun, ScriptedUninstallersGiveTheirEvents)
{
    // Each run scripts the fake uninstaller's output, and only what follows kStart and kLaunch is
    // listed. A State=Fail line raises an error with a fixed message, but reading goes on. An
    // Error value keeps its "\r" because lines split at line feeds only.
    const struct {
        const char* name;
        std::string script;
        std::vector<Event> eventsAfterLaunch;
    } runs[] = {
        {"progress and success, then exit",
         "chunk Progress=0.5\\nState=Success\\n\n",
         {{UNIST_CODE_PROGRESS, 0.5, L""}, {UNIST_CODE_SUCCESS, 0, L""}}},
        {"progress only, non-zero exit",
         "chunk Progress=0.5\\n\nexit 4\n",
         {{UNIST_CODE_PROGRESS, 0.5, L""}, kEndedWithoutFinalLine}},
        {"fail, then more output: reading goes on until the end",
         "chunk State=Fail\\n\nchunk Progress=0.7\\n\nchunk Error=busy\\r\\n\n",
         {{UNIST_CODE_ERROR, 0, L"安装包卸载失败"}, {UNIST_CODE_PROGRESS, 0.7, L""}, {UNIST_CODE_ERROR, 0, L"busy\r"}}},
        {"CR LF lines",
         "chunk Progress=0.25\\r\\nState=Success\\r\\n\n",
         {{UNIST_CODE_PROGRESS, 0.25, L""}, {UNIST_CODE_SUCCESS, 0, L""}}},
        {"output left in the pipe when the uninstaller ends is read",
         "repeat 300 Noise=123456\\n\nwrite State=Fail\\n\nexit 0\n",
         {{UNIST_CODE_ERROR, 0, L"安装包卸载失败"}}},
        {"standard error is never read", "stderr State=Fail\\n\n", {kEndedWithoutFinalLine}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        ScratchDir dir;
        FakeProgram uninstaller(dir.Path() / "Tessaly_un_tsy.exe", run.script);
        std::vector<Event> expected{kStart, kLaunch};
        expected.insert(expected.end(), run.eventsAfterLaunch.begin(), run.eventsAfterLaunch.end());
        EXPECT_EQ(RunUninstaller(uninstaller.Path(), L"/opt/Tessaly"), expected);
    }
}

// The accounts {false, true} fill -adminact and -authorizationact in that order, and the owner
// folder comes last after "_?=". The program sees its quoted path as a single argv[0] without the
// quotes.
TEST(UnInstallerRun, CommandLineEndsWithTheOwnerFolder)
{
    ScratchDir dir;
    FakeProgram uninstaller(dir.Path() / "Tessaly_un_tsy.exe", "");
    EventLog log;
    CUnInstaller runner(log.Callback(), uninstaller.WidePath(), L"/opt/Tessaly", {false, true});
    runner.Start();
    runner.WaitUntilDone();
    EXPECT_EQ(runner.CommandLine(), L"\"" + uninstaller.WidePath() +
                                        L"\" /S -adminact=false -authorizationact=true -console=show _?=/opt/Tessaly");
    EXPECT_EQ(uninstaller.Arguments(),
              (std::vector<std::string>{uninstaller.Path().string(), "/S", "-adminact=false", "-authorizationact=true",
                                        "-console=show", "_?=/opt/Tessaly"}));
    EXPECT_EQ(log.Events(), (std::vector<Event>{kStart, kLaunch, kEndedWithoutFinalLine}));
}

// A blank inside the folder name must not split the path: argv[0] arrives whole, and here {true,
// false} sets -adminact=true.
TEST(UnInstallerRun, PathWithABlankStillStartsTheUninstaller)
{
    ScratchDir dir;
    std::filesystem::create_directory(dir.Path() / "temp folder");
    FakeProgram uninstaller(dir.Path() / "temp folder" / "Tessaly_un_tsy.exe", "");
    EXPECT_EQ(RunUninstaller(uninstaller.Path(), L"/opt/Tessaly", {true, false}),
              (std::vector<Event>{kStart, kLaunch, kEndedWithoutFinalLine}));
    EXPECT_EQ(uninstaller.Arguments(),
              (std::vector<std::string>{uninstaller.Path().string(), "/S", "-adminact=true", "-authorizationact=false",
                                        "-console=show", "_?=/opt/Tessaly"}));
}

// No kLaunch comes before the failure, so the path is checked before any start is tried: a missing
// file and a folder both fail with value 1.
TEST(UnInstallerRun, MissingUninstallerFailsWithValue1)
{
    ScratchDir dir;
    EXPECT_EQ(RunUninstaller(dir.Path() / "Tessaly_un_tsy.exe", L"/opt/Tessaly"),
              (std::vector<Event>{kStart, {UNIST_CODE_FAIL, 1, L"可执行卸载文件不存在"}}));
    // A folder is not an uninstaller either.
    EXPECT_EQ(RunUninstaller(dir.Path(), L"/opt/Tessaly"),
              (std::vector<Event>{kStart, {UNIST_CODE_FAIL, 1, L"可执行卸载文件不存在"}}));
}

// Value 2 follows kLaunch, so it marks a start that was tried and failed. This happens with a file
// that is no program, and with a real fake program given a 1000-character owner folder.
TEST(UnInstallerRun, UninstallerThatCannotStartFailsWithValue2)
{
    ScratchDir dir;
    const auto path = dir.Path() / "Tessaly_un_tsy.exe";
    std::ofstream(path) << "not a program\n";
    EXPECT_EQ(RunUninstaller(path, L"/opt/Tessaly"), (std::vector<Event>{kStart, kLaunch, {UNIST_CODE_FAIL, 2, L""}}));
    FakeProgram(path, "");
    EXPECT_EQ(RunUninstaller(path, std::wstring(1000, L'd')),
              (std::vector<Event>{kStart, kLaunch, {UNIST_CODE_FAIL, 2, L""}}));
}

// The script asks to ignore termination and then sleeps. WaitForCount(3) makes sure the progress
// line has arrived before the runner is destroyed, and after reset() no further event, ending or
// otherwise, has been logged.
TEST(UnInstallerRun, DestroyingTheRunnerEndsTheUninstaller)
{
    ScratchDir dir;
    FakeProgram uninstaller(dir.Path() / "Tessaly_un_tsy.exe", "ignore-term\nchunk Progress=0.3\\n\nsleep 60000\n");
    EventLog log;
    auto runner =
        std::make_unique<CUnInstaller>(log.Callback(), uninstaller.WidePath(), L"/opt/Tessaly", UninstallAccounts{});
    runner->Start();
    ASSERT_TRUE(log.WaitForCount(3));
    runner.reset();
    EXPECT_EQ(log.Events(), (std::vector<Event>{kStart, kLaunch, {UNIST_CODE_PROGRESS, 0.3, L""}}));
}

TEST(RunnerThreads, CarryTheirNames)
{
    ScratchDir dir;
    FakeProgram program(dir.Path() / "Tessaly_un_tsy.exe", "");
    std::string uninstallName, installName;
    // Each callback stores the name of the thread it runs on; 16 bytes is the buffer size
    // pthread_getname_np needs on Linux, the NUL included.
    const auto nameOfThisThread = [](std::string& name) {
        return [&name](int32_t, double, const wchar_t*) {
            char buffer[16] = {};
            pthread_getname_np(pthread_self(), buffer, sizeof buffer);
            name = buffer;
        };
    };
    CUnInstaller uninstaller(nameOfThisThread(uninstallName), program.WidePath(), L"/opt", {});
    uninstaller.Start();
    uninstaller.WaitUntilDone();
    CInstaller installer(nameOfThisThread(installName), L"\"" + program.WidePath() + L"\"", L"", false, false, false);
    installer.Start();
    installer.WaitUntilDone();
    EXPECT_EQ(uninstallName, "UnInstaller");
    EXPECT_EQ(installName, "ABDEF");
}
