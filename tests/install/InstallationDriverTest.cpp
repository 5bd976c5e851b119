// The checks before an installation and the finish, on a stood-in machine: what the driver
// asks of it and what it answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "install/InfoEvent.h"
#include "install/InstallationDriver.h"
#include "utils/StringUtils.h"

using namespace Install;

namespace {

// Stands in for the machine: each answer comes from a public field set before the driver runs, and
// each call the driver makes is appended to a list for the test to inspect.
class StandInMachine : public InstallationEnvironment {
public:
    bool IsProgramRunning(std::wstring_view program, ProcessScope scope) override
    {
        // Records the scope of every lookup, so a test can check that each look at the process
        // list used the same scope.
        scopes.push_back(scope);
        return running.count(std::wstring(program)) != 0;
    }
    bool IsRunningAsRoot() override { return root; }
    std::wstring HomeFolder() override { return L"/home/u"; }
    bool CreateDirectories(const std::wstring& directory) override
    {
        created.push_back(directory);
        // Any path containing /locked is refused, which gives the CannotCreate case.
        return directory.find(L"/locked") == std::wstring::npos;
    }
    // An empty optional stands for free space that cannot be measured.
    std::optional<uint64_t> FreeBytes(const std::wstring&) override { return freeBytes; }
    uint32_t CheckNetwork() override { return 0; }
    bool FileExists(const std::wstring& path) override { return files.count(path) != 0; }
    bool DirectoryExists(const std::wstring&) override { return true; }
    // Only records the parameters and never calls the callback; the tests feed events to the
    // driver through Observe.
    void StartSequence(const SequenceParameters& parameters, const InstallEventCallback&) override
    {
        sequences.push_back(parameters);
    }
    void RecordSettings(const InstallationFacts& facts) override
    {
        // Records keep only the two paths, so a test can see which paths were known when each
        // record was written.
        records.push_back(L"settings " + facts.installPath + L" " + facts.uninstallerPath);
    }
    void RecordInstallation(const InstallationFacts& facts) override
    {
        records.push_back(L"installation " + facts.installPath + L" " + facts.uninstallerPath);
    }
    void OpenUrl(const std::wstring& url) override { opened.push_back(url); }
    bool StartProgram(const std::wstring& program, const std::wstring&) override
    {
        started.push_back(program);
        return true;
    }

    bool root = false;
    std::set<std::wstring> running;
    // Five gibibytes by default, above the one gibibyte the directory check needs.
    std::optional<uint64_t> freeBytes = uint64_t{5} << 30;
    std::set<std::wstring> files;
    std::vector<ProcessScope> scopes;
    std::vector<std::wstring> created;
    std::vector<SequenceParameters> sequences;
    std::vector<std::wstring> records;
    std::vector<std::wstring> opened;
    std::vector<std::wstring> started;
};

DriverSettings Settings(bool installAnew = false)
{
    DriverSettings settings;
    settings.downloadUrl = L"http://127.0.0.1:1/p.exe";
    settings.defaultDirectory = L"/home/u/.local/opt/Tessaly";
    settings.installAnew = installAnew;
    return settings;
}

} // namespace

TEST(InstallationDriver, OnlyAnAbsolutePathOrOneFromTheHomeFolderIsAnInstallDirectory)
{
    struct Case {
        const wchar_t* typed;
        std::optional<std::wstring> resolved;
    };
    // Relative paths, a tilde with a name after it and blanks only are refused; ~ and ~/ become
    // the home folder, a trailing slash is dropped, and .. and doubled slashes are removed, while
    // / stays /.
    const Case cases[] = {
        {L"", std::nullopt},
        {L"   ", std::nullopt},
        {L"apps/Tessaly", std::nullopt},
        {L"./Tessaly", std::nullopt},
        {L"~user/Tessaly", std::nullopt},
        {L"~apps", std::nullopt},
        {L"~/apps/Tessaly", L"/home/u/apps/Tessaly"},
        {L"~", L"/home/u"},
        {L"~/", L"/home/u"},
        {L"/opt/Tessaly/", L"/opt/Tessaly"},
        {L"/data/../opt//软件/Tessaly", L"/opt/软件/Tessaly"},
        {L"/", L"/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToMultiByte(c.typed, Utils::CP_UTF8));
        EXPECT_EQ(ResolveInstallDirectory(c.typed, L"/home/u"), c.resolved);
    }
    // With an empty home folder even a tilde path resolves to nothing.
    EXPECT_EQ(ResolveInstallDirectory(L"~/x", L""), std::nullopt) << "no home folder to stand for";
}

TEST(InstallationDriver, TheDirectoryCheckCreatesNothingForARefusedPathAndNeedsOneGibibyte)
{
    struct Case {
        const wchar_t* typed;
        std::optional<uint64_t> freeBytes;
        DirectoryVerdict verdict;
        std::vector<std::wstring> created;
    };
    // One gibibyte is enough and one byte less is not; unknown free space also counts as too
    // little, and refused paths create nothing.
    const uint64_t gib = uint64_t{1} << 30;
    const Case cases[] = {
        {L"", gib, DirectoryVerdict::NotAbsolute, {}},
        {L"~/apps/Tessaly", gib, DirectoryVerdict::Ready, {L"/home/u/apps/Tessaly"}},
        {L"apps/Tessaly", gib, DirectoryVerdict::NotAbsolute, {}},
        {L"/locked/Tessaly", gib, DirectoryVerdict::CannotCreate, {L"/locked/Tessaly"}},
        {L"/data/Tessaly", gib - 1, DirectoryVerdict::NotEnoughSpace, {L"/data/Tessaly"}},
        {L"/data/Tessaly", std::nullopt, DirectoryVerdict::NotEnoughSpace, {L"/data/Tessaly"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToMultiByte(c.typed, Utils::CP_UTF8));
        StandInMachine machine;
        machine.freeBytes = c.freeBytes;
        InstallationDriver driver(Settings(), machine);
        const DirectoryCheck check = driver.PrepareDirectory(c.typed);
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(machine.created, c.created);
    }
}

TEST(InstallationDriver, ARunningProductCountsForAPerUserInstallationOnlyWhenItIsThisUsers)
{
    struct Case {
        bool root;
        const wchar_t* directory;
        ProcessScope scope;
    };
    // /optional gets ThisUser like /data while /opt gets AllUsers, so the comparison is by whole
    // path component, not string prefix; running as root always gives AllUsers here.
    const Case cases[] = {
        {false, L"/home/u/.local/opt/Tessaly", ProcessScope::ThisUser},
        {false, L"/data/Tessaly", ProcessScope::ThisUser},
        {false, L"/optional/Tessaly", ProcessScope::ThisUser},
        {false, L"/opt/Tessaly", ProcessScope::AllUsers},
        {true, L"/home/u/Tessaly", ProcessScope::AllUsers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utils::WideToMultiByte(c.directory, Utils::CP_UTF8));
        EXPECT_EQ(ProcessScopeFor(c.root, c.directory), c.scope);
        StandInMachine machine;
        machine.root = c.root;
        machine.running = {std::wstring(kProductProcessName)};
        InstallationDriver driver(Settings(), machine);
        EXPECT_EQ(driver.CheckRunningPrograms(c.directory, true), RunningCheck::ProductRunning);
        EXPECT_THAT(machine.scopes, testing::Each(c.scope)) << "every look at the process list";
        // The sequence parameters carry the same scope that the running check used.
        driver.Start(InstallRequest{c.directory, true, true, L""}, nullptr);
        ASSERT_EQ(machine.sequences.size(), 1u);
        EXPECT_EQ(machine.sequences[0].scope, c.scope) << "the install-anew wait looks at the same processes";
    }
}

TEST(InstallationDriver, TheRunningCheckNamesWhatRunsUnlessInstallingAnew)
{
    struct Case {
        std::set<std::wstring> running;
        bool withCopy;
        bool anew;
        RunningCheck answer;
    };
    const std::wstring product(kProductProcessName), copy(kUninstallerCopyName);
    // The uninstaller copy counts only when asked for, and it is named before the product when
    // both run; installing anew clears the check even with both running.
    const Case cases[] = {
        {{}, true, false, RunningCheck::Clear},
        {{copy}, false, false, RunningCheck::Clear},
        {{copy}, true, false, RunningCheck::UninstallerCopyRunning},
        {{copy, product}, true, false, RunningCheck::UninstallerCopyRunning},
        {{product}, false, false, RunningCheck::ProductRunning},
        {{copy, product}, true, true, RunningCheck::Clear},
    };
    for (const Case& c : cases) {
        StandInMachine machine;
        machine.running = c.running;
        InstallationDriver driver(Settings(c.anew), machine);
        EXPECT_EQ(driver.CheckRunningPrograms(L"/data/Tessaly", c.withCopy), c.answer);
    }
}

TEST(InstallationDriver, ThePackagesFactsGoIntoTheRecordsAndDecideTheLaunch)
{
    StandInMachine machine;
    // The product executable exists, so the launch later has something to start.
    machine.files = {L"/data/Tessaly/1.7/Brisvane.exe"};
    InstallationDriver driver(Settings(), machine);
    driver.Start(InstallRequest{L"/data/Tessaly", false, true, L"de-DE"}, nullptr);
    ASSERT_EQ(machine.sequences.size(), 1u);
    EXPECT_EQ(machine.sequences[0].installDir, L"/data/Tessaly");
    EXPECT_FALSE(machine.sequences[0].desktopShortcut);
    EXPECT_EQ(machine.sequences[0].language, L"de-DE");
    EXPECT_EQ(machine.sequences[0].downloadUrl, L"http://127.0.0.1:1/p.exe");

    driver.Observe(IST_CODE_START, 0, L"");
    driver.Observe(INFO_CODE_INSTPATH, 0, L"/data/Tessaly/1.7");
    driver.Observe(INFO_CODE_UNINSTEP, 0, L"/data/Tessaly/1.7/uninst.ep");
    driver.Observe(INFO_CODE_EXEPATH, 0, L"/data/Tessaly/1.7/Brisvane.exe");
    driver.Observe(INFO_CODE_STARTURL, 0, L"http:");
    driver.Observe(INFO_CODE_STARTUPSTYLE, kAutoStartup, L"");
    driver.Observe(IST_CODE_SUCCESS, 0, L"");
    // The settings record holds the requested directory and no uninstaller, so it was written
    // before the package's paths arrived; the installation record uses the paths the package
    // reported.
    EXPECT_EQ(machine.records,
              (std::vector<std::wstring>{L"settings /data/Tessaly ",
                                         L"installation /data/Tessaly/1.7 /data/Tessaly/1.7/uninst.ep"}));
    EXPECT_EQ(driver.Facts().startupStyle, kAutoStartup);

    bool pumped = false;
    // LaunchProduct calls the given function and starts the reported executable; the start URL is
    // not opened.
    EXPECT_TRUE(driver.LaunchProduct([&] { pumped = true; }));
    EXPECT_TRUE(pumped);
    EXPECT_TRUE(machine.opened.empty()) << "\"http:\" alone is no address";
    EXPECT_EQ(machine.started, std::vector<std::wstring>{L"/data/Tessaly/1.7/Brisvane.exe"});

    // A new attempt starts with no facts of the one before.
    driver.Start(InstallRequest{L"/data/Other", true, true, L""}, nullptr);
    // The new request's directory is the install path until the package reports one, and with no
    // executable known the launch fails.
    EXPECT_EQ(driver.Facts().installPath, L"/data/Other");
    EXPECT_TRUE(driver.Facts().productExePath.empty());
    EXPECT_FALSE(driver.LaunchProduct());
}
