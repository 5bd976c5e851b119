// The package runner against the fixture program playing the package.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "RunnerTestSupport.h"
#include "install/CInstaller.h"
#include "install/InfoEvent.h"

using namespace Install;

namespace {

// Every run starts with kStart and kLaunch, and the tests put these before the package's own
// events. kEndedWithoutFinalLine is the success event with value 1. The tests expect it when the
// package ends without a State line and without a failing exit code or signal.
const Event kStart{IST_CODE_START, 0, L""};
const Event kLaunch{IST_CODE_PROGRESS, 0, L""};
const Event kEndedWithoutFinalLine{IST_CODE_SUCCESS, 1, L""};

class InstallerRunTest : public ::testing::Test {
protected:
    std::filesystem::path PackagePath() const { return dir.Path() / "__Package_Tessaly.exe"; }
    std::wstring PackageCommand() const { return L"\"" + PackagePath().wstring() + L"\""; }
    // An empty installDir leaves both -instdir and /D out of the command line, as
    // OptionalPiecesAreLeftOutWhenEmpty checks.
    std::unique_ptr<CInstaller> MakeInstaller(std::wstring installDir = L"")
    {
        return std::make_unique<CInstaller>(log.Callback(), PackageCommand(), std::move(installDir), false, false,
                                            false);
    }
    // Runs the package with `script` to its end and gives the events of the run.
    std::vector<Event> Run(const std::string& script)
    {
        FakeProgram package(PackagePath(), script);
        auto installer = MakeInstaller();
        installer->Start();
        installer->WaitUntilDone();
        return log.Events();
    }

    // Every test gets a fresh folder and event log. Tests that loop over cases make their own
    // folder and log for each case, so no run sees another's files or events.
    ScratchDir dir;
    EventLog log;
};

// eventsAfterLaunch holds only what follows kStart and kLaunch; the loop below puts those two in
// front.
struct ScriptedRun {
    const char* name;
    std::string script;
    std::vector<Event> eventsAfterLaunch;
};

} // namespace

TEST_F(InstallerRunTest, ScriptedPackagesGiveTheirEvents)
{
    // Scripts are commands to the fake package, one per real line feed. Inside a chunk, the
    // two-character escape \n becomes a line feed in the package's output. A State line decides
    // the run: after State=Fail nothing more is reported, and State=Success wins over exit 3. An
    // Error line gives a fail event with value 1000, and reading goes on. An exit code or a signal
    // is reported only when no State line came.
    const ScriptedRun runs[] = {
        {"progress and success in one chunk, then exit",
         R"(chunk Progress=0.5\nState=Success\n)",
         {{IST_CODE_PROGRESS, 0.5, L""}, {IST_CODE_SUCCESS, 0, L""}}},
        // Without a final line the way the package ended decides.
        {"progress only, non-zero exit",
         "chunk Progress=0.3\\n\nchunk Progress=0.6\\n\nexit 3\n",
         {{IST_CODE_PROGRESS, 0.3, L""},
          {IST_CODE_PROGRESS, 0.6, L""},
          {IST_CODE_FAIL, 1000, L"the package ended with exit code 3"}}},
        {"a final success line decides alone, whatever the exit code",
         "chunk State=Success\\n\nexit 3\n",
         {{IST_CODE_SUCCESS, 0, L""}}},
        {"fail, then more output: nothing more is read",
         "chunk State=Fail\\n\nchunk Progress=0.9\\n\nchunk State=Success\\n\n",
         {{IST_CODE_FAIL, 0, L"安装包安装失败"}}},
        {"error line",
         R"(chunk Progress=0.1\nError=磁盘空间不足\nProgress=0.2\n)",
         {{IST_CODE_PROGRESS, 0.1, L""}, {IST_CODE_FAIL, 1000, L"磁盘空间不足"}, {IST_CODE_PROGRESS, 0.2, L""}}},
        {"CR LF lines",
         R"(chunk InstPath=/opt/Tessaly\r\nState=Success\r\n)",
         {{INFO_CODE_INSTPATH, 0, L"/opt/Tessaly\r"}, {IST_CODE_SUCCESS, 0, L""}}},
        {"ExePath and StartExe both give 3001; UninstExePath is not ExePath",
         R"(chunk ExePath=/opt/a\nUninstExePath=/opt/u\nStartExe=/opt/b\n)",
         {{INFO_CODE_EXEPATH, 0, L"/opt/a"},
          {INFO_CODE_UNINSTEXE, 0, L"/opt/u"},
          {INFO_CODE_EXEPATH, 0, L"/opt/b"},
          kEndedWithoutFinalLine}},
        {"GBK from the chunk after Encode=936 on",
         "chunk Encode=936\\nMessage=安装\\n\nchunk-gbk Message=安装完成\\n\n",
         {{INFO_CODE_MESSAGE, 0, L"安装"}, {INFO_CODE_MESSAGE, 0, L"安装完成"}, kEndedWithoutFinalLine}},
        {"GBK in the chunk of the Encode line is still read as UTF-8",
         "chunk-gbk Encode=936\\nMessage=安\\nState=Success\\n\n",
         {{INFO_CODE_MESSAGE, 0, L"\uFFFD\uFFFD"}, {IST_CODE_SUCCESS, 0, L""}}},
        {"TopShowDetention=-1",
         R"(chunk TopShowDetention=-1\nFinsihCloseDetention=5\n)",
         {{INFO_CODE_TOPSHOWDETENTION, 4294967295.0, L""}, {INFO_CODE_CLOSEDETENTION, 5, L""}, kEndedWithoutFinalLine}},
        {"a progress line split across two reads",
         "chunk Progress=0.2\nchunk 5\\n\n",
         {{IST_CODE_PROGRESS, 0.2, L""}, kEndedWithoutFinalLine}},
        {"standard error is never read", "stderr State=Fail\\n\n", {kEndedWithoutFinalLine}},
        {"ended by a signal",
         "chunk Progress=0.4\\n\nsignal KILL\n",
         {{IST_CODE_PROGRESS, 0.4, L""}, {IST_CODE_FAIL, 1000, L"the package ended by signal SIGKILL"}}},
        {"exit code 128 + 9 is an exit code, not a signal",
         "exit 137\n",
         {{IST_CODE_FAIL, 1000, L"the package ended with exit code 137"}}},
        {"NUL ends a chunk",
         R"(chunk Progress=0.1\n\0State=Fail\n)",
         {{IST_CODE_PROGRESS, 0.1, L""}, kEndedWithoutFinalLine}},
        {"bytes that are not text do not hide the lines around them",
         R"(chunk \xff\xfe\x80garbage\nState=Success\n)",
         {{IST_CODE_SUCCESS, 0, L""}}},
        {"a megabyte without a line feed",
         "repeat 1048576 A\nchunk\nchunk \\nState=Success\\n\n",
         {{IST_CODE_SUCCESS, 0, L""}}},
        {"output left in the pipe when the package ends is read",
         "repeat 300 Noise=123456\\n\nwrite State=Fail\\n\nexit 0\n",
         {{IST_CODE_FAIL, 0, L"安装包安装失败"}}},
    };
    // Worked cases. TopShowDetention=-1 comes back as 4294967295, which is -1 wrapped to an
    // unsigned 32-bit value. With CR LF lines the \r stays in the value. Encode=936 switches
    // decoding only from the next chunk, so GBK bytes in the Encode line's own chunk become U+FFFD
    // characters. Exit 137 stays an exit code even though it equals 128 + 9.
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        ScratchDir runDir;
        EventLog runLog;
        FakeProgram package(runDir.Path() / "__Package_Tessaly.exe", run.script);
        {
            CInstaller installer(runLog.Callback(), L"\"" + package.WidePath() + L"\"", L"", false, false, false);
            installer.Start();
            installer.WaitUntilDone();
        }
        std::vector<Event> expected{kStart, kLaunch};
        expected.insert(expected.end(), run.eventsAfterLaunch.begin(), run.eventsAfterLaunch.end());
        EXPECT_EQ(runLog.Events(), expected);
    }
}

TEST_F(InstallerRunTest, CommandLineHasItsPiecesInOrder)
{
    FakeProgram package(PackagePath(), "");
    const std::wstring installDir = (dir.Path() / "Tessaly").wstring();
    auto installer = MakeInstaller(installDir);
    // The quotes keep web 7 in one argument. The CommandLine text then quotes the whole argument
    // instead, and the package receives it without quotes.
    installer->installCommand = L"-channel=\"web 7\" -x";
    installer->adminAccount = true;
    installer->desktopShortcut = true;
    installer->language = L"en-US";
    installer->Start();
    installer->WaitUntilDone();

    // The expected order is the quoted command, /S, the console and version flags, the four
    // true/false flags, the language, the caller's extra arguments, and then the directory twice,
    // as -instdir= and /D=.
    EXPECT_EQ(installer->CommandLine(), PackageCommand() +
                                            L" /S -console=show -version=1.0.0 -adminact=true -authorizationact=true"
                                            L" -dsc=true -ssc=false -inslang=en-US \"-channel=web 7\" -x"
                                            L" -instdir=" +
                                            installDir + L" /D=" + installDir);
    // The recorded arguments are narrow text, so the directory is compared in the path's narrow
    // form.
    const std::string dirText = std::filesystem::path(installDir).string();
    EXPECT_EQ(
        package.Arguments(),
        (std::vector<std::string>{PackagePath().string(), "/S", "-console=show", "-version=1.0.0", "-adminact=true",
                                  "-authorizationact=true", "-dsc=true", "-ssc=false", "-inslang=en-US",
                                  "-channel=web 7", "-x", "-instdir=" + dirText, "/D=" + dirText}));
    // The package arrived without its executable bit; the runner gave it one.
    struct stat st {};
    ASSERT_EQ(::stat(PackagePath().c_str(), &st), 0);
    EXPECT_TRUE(st.st_mode & S_IXUSR);
    EXPECT_EQ(log.Events(), (std::vector<Event>{kStart, kLaunch, kEndedWithoutFinalLine}));
}

TEST_F(InstallerRunTest, OptionalPiecesAreLeftOutWhenEmpty)
{
    FakeProgram package(PackagePath(), "");
    auto installer = MakeInstaller();
    // adminGroupMember=false gives -authorizationact=false, and quickLaunchShortcut=true gives
    // -ssc=true. With no language and no directory, -inslang, -instdir and /D are left out.
    installer->adminGroupMember = false;
    installer->quickLaunchShortcut = true;
    installer->Start();
    installer->WaitUntilDone();
    EXPECT_EQ(installer->CommandLine(), PackageCommand() + L" /S -console=show -version=1.0.0 -adminact=false"
                                                           L" -authorizationact=false -dsc=false -ssc=true");
    // The program path plus the seven flags above makes 1 + 7 = 8 arguments.
    EXPECT_EQ(package.Arguments().size(), 8u);
}

TEST_F(InstallerRunTest, PackageThatCannotStartFailsWithValue2)
{
    // Every case expects the launch event and then a fail event with value 2. In the third case
    // the program exists, so only its command line can keep it from starting: that line carries
    // the 1000-character directory twice, after -instdir= and /D=.
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> prepare;
        std::wstring installDir;
    } cases[] = {
        {"missing file", [](const auto&) {}, L""},
        {"not a program", [](const auto& path) { std::ofstream(path) << "hello\n"; }, L""},
        {"command line of 1024 characters", [](const auto& path) { FakeProgram(path, ""); }, std::wstring(1000, L'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir caseDir;
        EventLog caseLog;
        const auto path = caseDir.Path() / "__Package_Tessaly.exe";
        c.prepare(path);
        CInstaller installer(caseLog.Callback(), L"\"" + path.wstring() + L"\"", c.installDir, false, false, false);
        installer.Start();
        installer.WaitUntilDone();
        EXPECT_EQ(caseLog.Events(), (std::vector<Event>{kStart, kLaunch, {IST_CODE_FAIL, 2, L""}}));
    }
}

TEST_F(InstallerRunTest, StartWaitsForTheRunInProgressAndKeepsTheCodePage)
{
    // The 300 ms sleep keeps the first run going when the second Start is called, so that call has
    // a run in progress to wait for. The Encode line gives no event of its own.
    FakeProgram package(PackagePath(), "chunk Encode=936\\n\nsleep 300\nchunk Progress=0.5\\n\n");
    auto installer = MakeInstaller();
    installer->Start();
    installer->Start(); // waits for the first run
    installer->WaitUntilDone();
    // The code page outlives the run. The third script has no Encode line, yet its GBK message
    // decodes.
    EXPECT_EQ(installer->CodePage(), 936u);
    package.SetScript("chunk-gbk Message=完成\\n\n");
    installer->Start();
    installer->WaitUntilDone();

    // The first two runs use the same script, so the expected list repeats their events before
    // adding the third run's.
    const std::vector<Event> run{kStart, kLaunch, {IST_CODE_PROGRESS, 0.5, L""}, kEndedWithoutFinalLine};
    std::vector<Event> expected = run;
    expected.insert(expected.end(), run.begin(), run.end());
    expected.insert(expected.end(), {kStart, kLaunch, {INFO_CODE_MESSAGE, 0, L"完成"}, kEndedWithoutFinalLine});
    EXPECT_EQ(log.Events(), expected);
}

TEST_F(InstallerRunTest, StartFromInsideTheCallbackIsRefused)
{
    FakeProgram package(PackagePath(), "chunk State=Success\\n\n");
    // The pointer exists before the runner is made, so the callback can capture it by reference
    // and reach the runner once it is assigned.
    std::unique_ptr<CInstaller> installer;
    const auto record = log.Callback();
    installer = std::make_unique<CInstaller>(
        [&](int32_t code, double value, const wchar_t* text) {
            record(code, value, text);
            if (code == IST_CODE_SUCCESS) installer->Start(); // would wait for itself
        },
        PackageCommand(), L"", false, false, false);
    installer->Start();
    installer->WaitUntilDone();
    // Only one run's events appear: the Start called from inside the callback adds no second
    // kStart.
    EXPECT_EQ(log.Events(), (std::vector<Event>{kStart, kLaunch, {IST_CODE_SUCCESS, 0, L""}}));
}

TEST_F(InstallerRunTest, DestroyingTheRunnerEndsThePackage)
{
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"package that ends on SIGTERM", "chunk Message=\\p\\n\nsleep 60000\n"},
        {"package that ignores SIGTERM", "ignore-term\nchunk Message=\\p\\n\nsleep 60000\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir caseDir;
        EventLog caseLog;
        FakeProgram package(caseDir.Path() / "__Package_Tessaly.exe", c.script);
        auto installer = std::make_unique<CInstaller>(caseLog.Callback(), L"\"" + package.WidePath() + L"\"", L"",
                                                      false, false, false);
        installer->Start();
        // Waiting for the third event makes sure the package is running and has written its
        // process id, which the test reads from the message the \p escape produces.
        ASSERT_TRUE(caseLog.WaitForCount(3));
        const int pid = std::stoi(caseLog.Events().back().text);
        // The process is checked right after the reset. So destroying the runner must end the
        // package before it returns, including the package that ignores SIGTERM.
        installer.reset();
        EXPECT_FALSE(ProcessExists(pid));
        EXPECT_EQ(caseLog.Events(),
                  (std::vector<Event>{kStart, kLaunch, {INFO_CODE_MESSAGE, 0, std::to_wstring(pid)}}));
    }
}

TEST_F(InstallerRunTest, GrandchildHoldingTheOutputDoesNotHoldTheRun)
{
    // The package exits with code 0 while a process it started still holds its output. The run is
    // expected to end on the package's exit, not on the pipe closing.
    FakeProgram package(PackagePath(), "hold-output 60000\nchunk Progress=0.5\\n\nexit 0\n");
    auto installer = MakeInstaller();
    installer->Start();
    installer->WaitUntilDone();
    const int holder = package.HolderPid();
    // The holder is killed before the checks, so a failing check does not leave it running for a
    // minute.
    if (holder > 0) ::kill(holder, SIGKILL);
    EXPECT_GT(holder, 0);
    EXPECT_EQ(log.Events(),
              (std::vector<Event>{kStart, kLaunch, {IST_CODE_PROGRESS, 0.5, L""}, kEndedWithoutFinalLine}));
}

TEST_F(InstallerRunTest, PackageGoingOnAfterItsFinalLineIsEndedAfterTheGrace)
{
    const struct {
        const char* name;
        std::string script;
        Event final;
    } cases[] = {
        {"success, then sleeps", "chunk Message=\\p\\nState=Success\\n\nsleep 60000\n", {IST_CODE_SUCCESS, 0, L""}},
        {"success, then ignores SIGTERM",
         "ignore-term\nchunk Message=\\p\\nState=Success\\n\nsleep 60000\n",
         {IST_CODE_SUCCESS, 0, L""}},
        {"fail, then sleeps",
         "chunk Message=\\p\\nState=Fail\\n\nsleep 60000\n",
         {IST_CODE_FAIL, 0, L"安装包安装失败"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir caseDir;
        EventLog caseLog;
        FakeProgram package(caseDir.Path() / "__Package_Tessaly.exe", c.script);
        CInstaller installer(caseLog.Callback(), L"\"" + package.WidePath() + L"\"", L"", false, false, false);
        // A 300 ms grace keeps each case short. WaitUntilDone returns only after the grace has run
        // out and the package has been ended.
        installer.finalLineGraceMs = 300;
        installer.Start();
        installer.WaitUntilDone(); // bounded by the grace and the end of a stopped child
        EXPECT_FALSE(installer.IsRunning());
        const std::vector<Event> events = caseLog.Events();
        // There are exactly four events: the sleep after the final line adds nothing, and ending
        // the package adds no event.
        ASSERT_EQ(events.size(), 4u);
        const int pid = std::stoi(events[2].text);
        EXPECT_FALSE(ProcessExists(pid));
        EXPECT_EQ(events, (std::vector<Event>{kStart, kLaunch, {INFO_CODE_MESSAGE, 0, std::to_wstring(pid)}, c.final}));
    }
}

TEST_F(InstallerRunTest, InterruptDuringTheGraceEndsThePackageAtOnce)
{
    FakeProgram package(PackagePath(), "chunk Message=\\p\\nState=Success\\n\nsleep 60000\n");
    auto installer = MakeInstaller(); // the full grace: only the interruption can end it early
    installer->Start();
    // The fourth event is the final line, so the grace has begun when Interrupt is called.
    ASSERT_TRUE(log.WaitForCount(4));
    const int pid = std::stoi(log.Events()[2].text);
    const auto before = std::chrono::steady_clock::now();
    installer->Interrupt(SIGTERM);
    // The limit is half the grace in whole seconds; for example, a 10000 ms grace gives 5 s by
    // integer division. Returning within it shows that Interrupt did not wait out the grace.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(CInstaller::kFinalLineGraceMs / 2000));
    EXPECT_FALSE(ProcessExists(pid));
    EXPECT_EQ(log.Events().size(), 4u);
}
