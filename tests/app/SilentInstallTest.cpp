// The whole installation, run as a user would run it: the real program in silent mode, in
// a scratch home, against the loopback download server, with the fixture program playing
// the package and the earlier installation's uninstaller.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <thread>
#include <unistd.h>

#include "download/support/LoopbackServer.h"
#include "support/FixturePackage.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing_support::ReadFile;

namespace {

// The name the loopback server serves the fixture package under; GetCount with this name tells how
// many times the package was requested.
const std::string kPackageName = "Tessaly_setup.exe";

// Reads a file as lines without their newlines. A file that cannot be opened gives an empty list,
// which the size checks then catch.
std::vector<std::string> ReadLines(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// exitCode stays -1 when nothing was started. Otherwise Finish sets it to the exit status, or to
// 128 plus the signal number, the way a shell reports it.
struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

class SilentInstallTest : public testing::Test {
protected:
    // Each test starts from a fresh scratch folder, with an empty home, a runtime folder, and a
    // server that holds the fixture package at packageUrl_.
    SilentInstallTest()
    {
        fs::create_directories(Home());
        fs::create_directory(Runtime());
        // The runtime folder is made accessible to its owner alone, the mode expected of
        // XDG_RUNTIME_DIR.
        fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
        packageUrl_ = server_.AddPackage(kPackageName, testing_support::FixturePackageBytes());
    }

    fs::path Home() const { return scratch_ / "home"; }
    fs::path Runtime() const { return scratch_ / "run"; }
    fs::path InstallDir() const { return scratch_ / "apps" / "Tessaly"; }
    // The tests look for the installer's private update files under exactly this name inside the
    // runtime folder.
    fs::path TempFolder() const { return Runtime() / "~VarnholtTemp.92482B06FB471E17"; }
    fs::path RegistryFile() const { return Home() / ".config/VarnholtSoft/Tessaly/registry.ini"; }
    fs::path AnalyticsFile() const { return Home() / ".local/share/VarnholtData/Tessaly/VHSensorsAnalytics.ini"; }
    // Where the downloaded package sits in a folder. The fixture's script and its record of
    // arguments sit beside it, with .script and .argv added to the name.
    fs::path PackageFile(const fs::path& dir) const { return dir / "__Package_Tessaly.exe"; }

    // The package's script, found beside the package path it runs from.
    void ScriptPackage(const fs::path& dir, const std::string& script)
    {
        fs::create_directories(dir);
        // The folder has to exist before the script is written, since an ofstream does not create
        // folders.
        std::ofstream(PackageFile(dir).string() + ".script") << script;
    }
    void ScriptUninstaller(const std::string& script)
    {
        // The uninstaller's script goes into the private temp folder, which is made owner-only,
        // beside the path the uninstaller's copy runs from.
        fs::create_directories(TempFolder());
        fs::permissions(TempFolder(), fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream((TempFolder() / "Tessaly_un_tsy.exe.script").string()) << script;
    }
    // What an earlier installation leaves: the registry record, its program and its uninstaller.
    void PlantEarlierInstallation(const fs::path& dir)
    {
        fs::create_directories(dir);
        // The fixture program stands in for both the uninstaller and the product's executable, so
        // a test can later compare the product file with the fixture to see that it was put back.
        fs::copy_file(TESSALY_PACKAGE_FIXTURE, dir / "uninst.ep", fs::copy_options::overwrite_existing);
        fs::copy_file(TESSALY_PACKAGE_FIXTURE, dir / "Brisvane.exe", fs::copy_options::overwrite_existing);
        fs::create_directories(RegistryFile().parent_path());
        // The record names the installation path in quotes, and a run without -installdir takes
        // its location from here.
        std::ofstream(RegistryFile()) << "[Software\\VarnholtSoft\\Tessaly]\nInstallPath=\"" << dir.string() << "\"\n";
    }

    // Starts the installer with its output in files; -1 when it cannot be started.
    pid_t Spawn(std::vector<std::string> args)
    {
        args.insert(args.begin(), TESSALY_SETUP_BINARY);
        // Only these four variables reach the installer, so it sees the scratch home and runtime
        // folder instead of the real ones, and it has no display.
        std::vector<std::string> env = {"HOME=" + Home().string(), "XDG_RUNTIME_DIR=" + Runtime().string(),
                                        "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // Standard output and error go to files that are truncated at each start and read back by
        // Finish.
        posix_spawn_file_actions_addopen(&actions, 1, OutFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, ErrFile().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<char*> argv, envp;
        // argv and envp point into the strings of args and env, which outlive the posix_spawn
        // call.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = -1;
        // posix_spawn reports failure through its return value and leaves pid unspecified, so -1
        // is set to mark it.
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Waits for a spawned installer and gives what it said.
    RunResult Finish(pid_t pid)
    {
        RunResult result;
        if (pid > 0) {
            int status = 0;
            // This wait blocks until the installer ends. A death by signal is mapped to 128 plus
            // the signal, which the interruption tests compare against.
            waitpid(pid, &status, 0);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        // The files are read only after the process has ended, so they hold all it wrote.
        result.out = ReadFile(OutFile());
        result.err = ReadFile(ErrFile());
        return result;
    }
    RunResult Run(std::vector<std::string> args) { return Finish(Spawn(std::move(args))); }
    fs::path OutFile() const { return scratch_ / "stdout.txt"; }
    fs::path ErrFile() const { return scratch_ / "stderr.txt"; }
    std::vector<std::string> InstallArguments(std::vector<std::string> extra = {}) const
    {
        // The first occurrence of an option wins: the test's own come first.
        extra.insert(extra.end(), {"-silent", "-downloadurl=" + packageUrl_, "-installdir=" + InstallDir().string()});
        return extra;
    }
    // With no extra arguments this installs the fixture package into InstallDir silently; any
    // extra arguments come before the usual ones.
    RunResult Install(std::vector<std::string> extra = {}) { return Run(InstallArguments(std::move(extra))); }

    testing_support::ScratchFolder scratch_;
    TestSupport::LoopbackServer server_;
    std::string packageUrl_;
};

// In these scripts a backslash followed by n stays two characters of the script's text, while a
// real newline ends a script line. Message=Welcome is what later shows as "Message: Welcome".
const char* kSucceedingPackage = "chunk Progress=0.5\\n\nchunk Message=Welcome\\nProgress=1\\nState=Success\\n\n";
const char* kSucceedingUninstaller = "chunk Progress=50\\n\nchunk State=Success\\n\n";

} // namespace

TEST_F(SilentInstallTest, AFreshInstallationRunsThePackageAndLeavesItsRecords)
{
    ScriptPackage(InstallDir(), kSucceedingPackage);
    const RunResult run = Install();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Message: Welcome"));
    EXPECT_THAT(run.out, HasSubstr("Installing 100%\n"));
    // Not a terminal: plain lines, and the closing line last, also in the log.
    const std::string closing = "Tessaly 1.7.9 installed in " + InstallDir().string() + " (not started)";
    EXPECT_THAT(run.out, testing::EndsWith("\n" + closing + "\n"));
    EXPECT_THAT(run.out, testing::Not(HasSubstr("\r")));
    EXPECT_THAT(run.err, HasSubstr(closing));

    const std::string dir = InstallDir().string();
    const auto argv = ReadLines(PackageFile(InstallDir()).string() + ".argv");
    // Ten arguments in all: the package path and /S first, and the install directory twice at the
    // end, as -instdir= and /D=. The switches in between are checked only for presence.
    ASSERT_EQ(argv.size(), 10u);
    EXPECT_EQ(argv[0], PackageFile(InstallDir()).string());
    EXPECT_EQ(argv[1], "/S");
    EXPECT_THAT(argv, testing::Contains("-dsc=true"));
    EXPECT_THAT(argv, testing::Contains("-ssc=true"));
    EXPECT_EQ(argv[8], "-instdir=" + dir);
    EXPECT_EQ(argv[9], "/D=" + dir);

    EXPECT_FALSE(fs::exists(PackageFile(InstallDir()))) << "the package is deleted after the installation";
    EXPECT_THAT(ReadFile(RegistryFile()), HasSubstr("InstallPath=\"" + dir + "\""));
    const std::string settings = ReadFile(InstallDir() / "set.ini");
    EXPECT_THAT(settings, HasSubstr("APPStore=tessaly-setup"));
    EXPECT_THAT(settings, HasSubstr("AppName=Tessaly"));
    // The device id must match this pattern of upper-case and lower-case hexadecimal digits, 32 in
    // all.
    EXPECT_THAT(settings, testing::ContainsRegex("DeviceID=[0-9A-F]{12}[0-9a-f]{4}[0-9A-F]{16}"));
    EXPECT_THAT(settings, HasSubstr("VHSensorsAnalyticsIni=" + AnalyticsFile().string()));
    // The analytics file must hold an [Init] section whose UpdateTime is a date and a time.
    EXPECT_THAT(ReadFile(AnalyticsFile()),
                testing::ContainsRegex("\\[Init\\]\nUpdateTime=[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
}

TEST_F(SilentInstallTest, TheClosingLineSaysWhenTheProductWasStarted)
{
    // A copy of /bin/true serves as the product: it exits as soon as it starts, and the closing
    // line should still say "and started".
    const fs::path product = scratch_ / "product" / "Brisvane";
    fs::create_directories(product.parent_path());
    fs::copy_file("/bin/true", product);
    // With ExePath and StartupStyle=AutoStartup in the package's report, the closing line is
    // expected to end with "and started".
    ScriptPackage(InstallDir(),
                  "chunk ExePath=" + product.string() + "\\nStartupStyle=AutoStartup\\nState=Success\\n\n");
    const RunResult run = Install();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("Tessaly 1.7.9 installed in " + InstallDir().string() + " and started\n"));
}

TEST_F(SilentInstallTest, HelpAndVersionGoToStandardOutputAndUnknownLongOptionsAreErrors)
{
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string out;
        std::string err;
    };
    // Help and version go to standard output with exit 0, even beside -silent. An unknown long
    // option gives exit 2 with the usage on standard error. No arguments asks for the window, and
    // since there is no display here that is also exit 2.
    const Case cases[] = {
        {{"--help"}, 0, "  -downloadurl=URL ", ""},
        {{"-h", "-silent"}, 0, "  --version ", ""},
        {{"--version"}, 0, "tessaly-setup 1.7.9\nInstalls Tessaly.\n", ""},
        {{"-silent", "--download-url=http://127.0.0.1:1/x"},
         2,
         "",
         "unknown option --download-url=http://127.0.0.1:1/x\nusage:"},
        {{}, 2, "", "run the installation with -silent instead\n"}, // no display in this environment
    };
    for (const Case& c : cases) {
        const RunResult run = Run(c.args);
        const std::string shown = c.args.empty() ? "(none)" : c.args.front();
        EXPECT_EQ(run.exitCode, c.exitCode) << shown;
        if (c.out.empty()) EXPECT_EQ(run.out, "") << shown;
        else EXPECT_THAT(run.out, HasSubstr(c.out)) << shown;
        if (c.err.empty()) EXPECT_EQ(run.err, "") << shown;
        else EXPECT_THAT(run.err, HasSubstr(c.err)) << shown;
    }
    EXPECT_FALSE(fs::exists(InstallDir())) << "nothing was installed";
}

TEST_F(SilentInstallTest, ASecondRunRemovesTheEarlierInstallationOnceThePackageIsIn)
{
    // The earlier installation sits in the same directory that its record names.
    PlantEarlierInstallation(InstallDir());
    ScriptUninstaller(kSucceedingUninstaller);
    // An update's package is downloaded into the private folder, out of the uninstaller's reach.
    ScriptPackage(TempFolder(), kSucceedingPackage);
    const RunResult run = Run({"-silent", "-downloadurl=" + packageUrl_}); // updates in place
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The uninstaller ran from the private folder with /S and -console=show, and its last
    // argument, _?=, names the installed directory.
    const auto uninstallerArgv = ReadLines(TempFolder() / "Tessaly_un_tsy.exe.argv");
    ASSERT_EQ(uninstallerArgv.size(), 6u);
    EXPECT_EQ(uninstallerArgv[0], (TempFolder() / "Tessaly_un_tsy.exe").string());
    EXPECT_EQ(uninstallerArgv[1], "/S");
    EXPECT_EQ(uninstallerArgv[4], "-console=show");
    EXPECT_EQ(uninstallerArgv[5], "_?=" + InstallDir().string());
    EXPECT_TRUE(fs::exists(PackageFile(TempFolder()).string() + ".argv")) << "the package ran after the uninstaller";
    EXPECT_FALSE(fs::exists(PackageFile(TempFolder()))) << "the package is deleted after the installation";
    // A single request: the package was fetched once and kept while the uninstaller ran.
    EXPECT_EQ(server_.GetCount(kPackageName), 1);
    // Afterwards the record also names the uninstaller left in the installed directory.
    EXPECT_THAT(ReadFile(RegistryFile()), HasSubstr("UnInstallEp=\"" + (InstallDir() / "uninst.ep").string() + "\""));
}

TEST_F(SilentInstallTest, IsOverrideFalseInstallsOverTheEarlierInstallation)
{
    PlantEarlierInstallation(InstallDir());
    // IsOverride=false in the installed set.ini makes the installer skip the uninstaller and
    // install on top. The last check shows the key survives the installer's own writes to set.ini.
    std::ofstream(InstallDir() / "set.ini") << "[Uninstall]\nIsOverride=false\n";
    ScriptUninstaller(kSucceedingUninstaller);
    ScriptPackage(InstallDir(), kSucceedingPackage);
    const RunResult run = Install();
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_FALSE(fs::exists(TempFolder() / "Tessaly_un_tsy.exe.argv")) << "nothing was uninstalled";
    EXPECT_TRUE(fs::exists(PackageFile(InstallDir()).string() + ".argv"));
    EXPECT_THAT(ReadFile(InstallDir() / "set.ini"), HasSubstr("IsOverride=false")) << "other keys stay";
}

TEST_F(SilentInstallTest, AFailedUninstallInstallsNothingAndLeavesTheEarlierInstallation)
{
    PlantEarlierInstallation(InstallDir());
    // This uninstaller deletes the product's executable and then reports failure, so the later
    // comparison proves that the installer restored the file.
    ScriptUninstaller("remove " + (InstallDir() / "Brisvane.exe").string() + "\nchunk State=Fail\\n\n");
    ScriptPackage(TempFolder(), kSucceedingPackage);
    const RunResult run = Install();
    // Exit code 7 is the one for an earlier installation that could not be removed.
    EXPECT_EQ(run.exitCode, 7);
    EXPECT_THAT(run.err, HasSubstr("earlier installation could not be removed"));
    EXPECT_EQ(server_.GetCount(kPackageName), 1) << "downloaded and verified before the uninstaller ran";
    EXPECT_FALSE(fs::exists(PackageFile(TempFolder()).string() + ".argv")) << "the package never ran";
    EXPECT_EQ(ReadFile(InstallDir() / "Brisvane.exe"), ReadFile(TESSALY_PACKAGE_FIXTURE)) << "what it removed is back";
    EXPECT_FALSE(fs::exists(PackageFile(TempFolder()))) << "the package goes at the end";
}

// Ctrl-C or SIGTERM while the earlier installation is being replaced: the installer puts it
// back before it ends.
TEST_F(SilentInstallTest, AnUpdateInterruptedWhileItReplacesTheEarlierInstallationLeavesIt)
{
    // Both cases remove the product's executable through the uninstaller, then write the marker
    // file and sleep long enough for the signal to land while the work is still under way.
    const std::string removal = "remove " + (InstallDir() / "Brisvane.exe").string() + "\n";
    const std::string marker = (scratch_ / "midway").string();
    // In the first case SIGTERM arrives while the uninstaller sleeps. In the second the
    // uninstaller succeeds, and the package has overwritten the executable with "half" by the time
    // SIGINT arrives.
    const struct {
        const char* name;
        std::string uninstaller;
        std::string package;
        int signalNumber;
    } cases[] = {
        {"during the uninstall", removal + "put " + marker + "\nsleep 20000\n", kSucceedingPackage, SIGTERM},
        {"during the installation", removal + "chunk State=Success\\n\n",
         "put " + (InstallDir() / "Brisvane.exe").string() + " half\nput " + marker + "\nsleep 20000\n", SIGINT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker is removed first, so the second case waits for its own script and not for the
        // first case's file.
        fs::remove(marker);
        PlantEarlierInstallation(InstallDir());
        ScriptUninstaller(c.uninstaller);
        ScriptPackage(TempFolder(), c.package);
        const pid_t installer = Spawn({"-silent", "-downloadurl=" + packageUrl_});
        ASSERT_GT(installer, 0);
        // Polls every 10 ms, for up to ten seconds, until the marker appears.
        for (int i = 0; i < 1000 && !fs::exists(marker); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(fs::exists(marker));
        kill(installer, c.signalNumber);
        const RunResult run = Finish(installer);
        // Whether the installer exits with that code or dies of the signal, Finish gives 128 plus
        // the signal number.
        EXPECT_EQ(run.exitCode, 128 + c.signalNumber) << run.err;
        EXPECT_EQ(ReadFile(InstallDir() / "Brisvane.exe"), ReadFile(TESSALY_PACKAGE_FIXTURE));
        EXPECT_TRUE(fs::exists(InstallDir() / "uninst.ep"));
        // No update journal is left behind once the earlier installation is back.
        EXPECT_FALSE(fs::exists(Home() / ".local/state/VarnholtSoft/Tessaly/update.journal"));
    }
}

TEST_F(SilentInstallTest, FailuresEndWithTheirOwnExitCodeAndLeaveNoPackage)
{
    // A package that reports failure after 20% ends the run with exit code 9.
    ScriptPackage(InstallDir(), "chunk Progress=0.2\\n\nchunk State=Fail\\n\n");
    RunResult run = Install();
    EXPECT_EQ(run.exitCode, 9);
    EXPECT_THAT(run.err, HasSubstr("the installation failed"));
    EXPECT_FALSE(fs::exists(PackageFile(InstallDir())));

    // Twelve 404 answers are queued. The download ends with exit code 8, and the error names the
    // status and the address.
    server_.QueueFaults(kPackageName, std::vector<TestSupport::Fault>(12, {TestSupport::FaultKind::Status, 404}));
    run = Install({"-downloadurl=" + server_.FinalUrl(kPackageName)});
    EXPECT_EQ(run.exitCode, 8);
    // In words: what happened and where.
    EXPECT_THAT(run.err, HasSubstr("tessaly-setup: the download failed: HTTP 404 from " +
                                   server_.FinalUrl(kPackageName) + "\n"));
    EXPECT_FALSE(fs::exists(PackageFile(InstallDir())));
    // Neither the package nor its partial .part download is left.
    EXPECT_FALSE(fs::exists(PackageFile(InstallDir()).string() + ".part"));

    // Port 1 on the loopback refuses connections, and -retryfor=0 allows no waiting, so the run
    // ends on the refusal with exit 8.
    run = Install({"-downloadurl=http://127.0.0.1:1/software/406", "-retryfor=0"});
    EXPECT_EQ(run.exitCode, 8);
    EXPECT_THAT(run.err, HasSubstr("tessaly-setup: the download failed: connection refused to 127.0.0.1:1\n"));
}

TEST_F(SilentInstallTest, ADigestMismatchIsRetriedOnceThenFails)
{
    // The package is served with a digest that the download is checked against. Here the check
    // fails, so the download is fetched twice in all, and then the run ends with exit 8.
    const std::string url = server_.AddPackage("bad.exe", testing_support::FixturePackageBytes(), std::string(32, '0'));
    const RunResult run = Install({"-downloadurl=" + url});
    EXPECT_EQ(run.exitCode, 8);
    EXPECT_EQ(server_.GetCount("bad.exe"), 2) << "one whole retry";
    // The downloader's own notice about the failed check appears on standard output.
    EXPECT_THAT(run.out, HasSubstr("notice: curl文件md5校验失败"));
    EXPECT_THAT(run.err,
                HasSubstr("the download failed: digest mismatch (expected " + std::string(32, '0') + ", received "));
    EXPECT_FALSE(fs::exists(PackageFile(InstallDir())));
}

TEST_F(SilentInstallTest, UsageProblemsAndRefusalsHaveDistinctExitCodes)
{
    // Without -silent the window is asked for; there is no display here.
    EXPECT_EQ(Run({}).exitCode, 2);
    // -silent=false counts as not silent, so the window is asked for and refused for want of a
    // display, giving exit 2.
    const RunResult windowAsked = Run({"-silent=false"});
    EXPECT_EQ(windowAsked.exitCode, 2);
    EXPECT_THAT(windowAsked.err, HasSubstr("run the installation with -silent instead"));

    fs::create_directories(scratch_ / "apps");
    std::ofstream(scratch_ / "apps" / "file") << "x";
    // A directory below a regular file cannot be created, which gives exit code 4.
    const RunResult invalid = Run({"-silent", "-installdir=" + (scratch_ / "apps/file/sub").string()});
    EXPECT_EQ(invalid.exitCode, 4);
    EXPECT_THAT(invalid.err, HasSubstr("cannot be created"));
}

TEST_F(SilentInstallTest, ARelativeOrEmptyInstallDirectoryIsRefusedBeforeAnythingAndTildeIsTheHomeFolder)
{
    // A path that is relative, that starts with ~ followed by a name, or that is empty is refused
    // with exit 4 before anything is downloaded or created.
    for (const std::string typed : {"apps/Tessaly", "~other/Tessaly", ""}) {
        SCOPED_TRACE(typed);
        const RunResult run = Run({"-silent", "-downloadurl=" + packageUrl_, "-installdir=" + typed});
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_THAT(run.err,
                    HasSubstr("the install directory must be an absolute path or start with ~/: \"" + typed + "\"\n"));
    }
    EXPECT_EQ(server_.GetCount(kPackageName), 0) << "nothing was downloaded";
    EXPECT_FALSE(fs::exists(Home() / "apps")) << "nothing was created";

    const fs::path inHome = Home() / "apps" / "Tessaly";
    ScriptPackage(inHome, kSucceedingPackage);
    // ~/ is expanded against HOME, so the package lands in apps under the scratch home.
    const RunResult run = Run({"-silent", "-downloadurl=" + packageUrl_, "-installdir=~/apps/Tessaly"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("installed in " + inHome.string() + " "));
    EXPECT_TRUE(fs::exists(PackageFile(inHome).string() + ".argv"));
}

TEST_F(SilentInstallTest, ASecondInstanceExitsAtOnce)
{
    // The first instance waits for a running product (install-anew mode), holding the
    // single-instance lock meanwhile.
    const fs::path product = scratch_ / "Brisvane.exe";
    // A copy of /bin/sleep under the product executable's name runs for three seconds, so the
    // installer finds the product running.
    fs::copy_file("/bin/sleep", product);
    pid_t productPid = -1;
    std::string seconds = "3";
    char* productArgv[] = {const_cast<char*>(product.c_str()), seconds.data(), nullptr};
    // Started with the test's own environment; its pid is checked later to see whether it has
    // ended.
    ASSERT_EQ(posix_spawn(&productPid, product.c_str(), nullptr, nullptr, productArgv, environ), 0);

    PlantEarlierInstallation(InstallDir());
    ScriptUninstaller(kSucceedingUninstaller);
    ScriptPackage(InstallDir(), kSucceedingPackage);

    // Without install-anew mode a running product refuses the installation.
    const RunResult refused = Install();
    // Without -insnew, a running product makes the installer refuse with exit 3.
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_THAT(refused.err, HasSubstr("Tessaly is running"));

    RunResult first;
    // The first instance runs on its own thread because Install blocks until that installer ends,
    // and with -insnew that installer waits for the product.
    std::thread installer([&] { first = Install({"-insnew=true"}); });
    // Wait until the first instance holds the lock.
    const fs::path lock = Runtime() / "D1A547DB89C0BC61_Installer_Tessaly.lock";
    // Waits up to two seconds for the lock file, then a further 200 ms.
    for (int i = 0; i < 200 && !fs::exists(lock); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const RunResult second = Install();
    // The second instance finds the lock held and exits with 255.
    EXPECT_EQ(second.exitCode, 255);
    EXPECT_THAT(second.err, HasSubstr("another installer is running"));

    int status = 0;
    // With WNOHANG, waitpid returns 0 while the product still runs. After the join it returns the
    // pid, which also reaps the product.
    EXPECT_EQ(waitpid(productPid, &status, WNOHANG), 0) << "the product still runs while the installer waits";
    installer.join();
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(waitpid(productPid, &status, WNOHANG), productPid) << "the uninstaller ran after the product ended";
    EXPECT_TRUE(fs::exists(TempFolder() / "Tessaly_un_tsy.exe.argv"));
}

TEST_F(SilentInstallTest, TheLogAlsoGoesToTheFileNamedByLog)
{
    ScriptPackage(InstallDir(), kSucceedingPackage);
    // The log file already holds a line, so the check can show that the installer appends to it.
    const fs::path log = scratch_ / "logs" / "tessaly.log";
    fs::create_directories(log.parent_path());
    std::ofstream(log) << "kept\n";
    const RunResult run = Install({"-log=" + log.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string text = ReadFile(log);
    EXPECT_THAT(text, testing::StartsWith("kept\n")) << "appended";
    // Each log line names the handler, then a four-digit number in angle brackets, then the event,
    // and ends in CR LF.
    EXPECT_THAT(text, testing::ContainsRegex("\\(CDownloadInstaller::DownloadHandler\\)<[0-9]{4}>: DL_CODE_START\r\n"));
    EXPECT_THAT(text, HasSubstr("Tessaly 1.7.9 installed in "));
    EXPECT_THAT(run.err, HasSubstr("DL_CODE_START")) << "not a terminal: standard error keeps the log";
}

TEST_F(SilentInstallTest, AChattyPackageDoesNotFloodTheOutputOrTheLog)
{
    // The package repeats one message with its progress 20,000 times before it succeeds.
    ScriptPackage(InstallDir(), "repeat 20000 Message=Copying\\nProgress=0.5\\n\nchunk State=Success\\n\n");
    const RunResult run = Install();
    ASSERT_EQ(run.exitCode, 0) << run.err.substr(0, 2000);
    // Reads of the pipe may cut a line in two (each read is parsed on its own), so the
    // exact counts vary: the repeats are counted, the rest held to a few lines a second.
    EXPECT_THAT(run.out, HasSubstr("Message: Copying\n(the message above repeated "));
    // The repeats are folded into counted lines, so standard output stays below 2,000 bytes and
    // the log below 20,000.
    EXPECT_LT(run.out.size(), 2000u) << run.out.substr(0, 2000);
    EXPECT_THAT(run.err,
                testing::ContainsRegex(": IST_CODE_PROGRESS\r\n[^\n]*: last message repeated [0-9]+ times\r\n"));
    EXPECT_LT(run.err.size(), 20000u) << run.err.substr(0, 4000);
}

TEST_F(SilentInstallTest, ASignalWhileThePackageGoesOnAfterSuccessEndsTheRunAndThePackage)
{
    // The package says it succeeded and then keeps running with its output open.
    ScriptPackage(InstallDir(), "chunk Message=\\p\\nProgress=1\\nState=Success\\n\nsleep 60000\n");
    // The test reads the number after "Message: " as the package's process id.
    const pid_t installer = Spawn(InstallArguments());
    ASSERT_GT(installer, 0);
    int packagePid = 0;
    // Polls standard output every 50 ms, for up to 20 seconds, until that message appears.
    for (int i = 0; i < 400 && packagePid == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string out = ReadFile(OutFile());
        if (const size_t at = out.find("Message: "); at != std::string::npos) packagePid = std::atoi(&out[at + 9]);
    }
    ASSERT_GT(packagePid, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the success is taken
    const auto signalled = std::chrono::steady_clock::now();
    ::kill(installer, SIGTERM);
    const RunResult run = Finish(installer);
    // Well before the grace the package has after its final line would have passed.
    EXPECT_LT(std::chrono::steady_clock::now() - signalled, std::chrono::seconds(5));
    EXPECT_EQ(run.exitCode, 128 + SIGTERM) << run.err;
    EXPECT_THAT(run.err, HasSubstr("interrupted by SIGTERM"));
    // kill with signal 0 only checks that the process exists, so a failure here means the package
    // is gone.
    EXPECT_NE(::kill(packagePid, 0), 0) << "the package was ended";
    EXPECT_FALSE(fs::exists(PackageFile(InstallDir())));
}

TEST_F(SilentInstallTest, AServerThatIsAwayForAWhileIsWaitedOutWithinTheRetryBudget)
{
    // Six answers of 503 spend the downloader's own budget of six attempts.
    server_.QueueFaults(kPackageName, std::vector<TestSupport::Fault>(12, {TestSupport::FaultKind::Status, 503}));
    ScriptPackage(InstallDir(), kSucceedingPackage);

    // With -retryfor=0 the run gives up after the downloader's six attempts, which leaves six of
    // the twelve 503 answers queued.
    const RunResult givesUp = Install({"-retryfor=0"});
    EXPECT_EQ(givesUp.exitCode, 8) << "no budget: the failure ends the run as before";
    EXPECT_THAT(givesUp.err, HasSubstr("the download failed: HTTP 503 from "));
    EXPECT_EQ(server_.GetCount(kPackageName), 6);

    // With the default budget, the remaining six 503 answers are waited out and the seventh
    // request succeeds, 13 requests in all.
    const RunResult waitsOut = Install();
    EXPECT_EQ(waitsOut.exitCode, 0) << waitsOut.err.substr(0, 3000);
    EXPECT_THAT(waitsOut.out, HasSubstr("notice: the download failed (HTTP 503 from "));
    EXPECT_EQ(server_.GetCount(kPackageName), 6 + 7) << "six refused, then the one that came through";
    EXPECT_TRUE(fs::exists(RegistryFile()));

    // What another try cannot change is not waited for.
    server_.QueueFaults(kPackageName, std::vector<TestSupport::Fault>(6, {TestSupport::FaultKind::Status, 404}));
    // A 404 is not retried within the budget, so no "trying again" notice appears.
    const RunResult notFound = Install();
    EXPECT_EQ(notFound.exitCode, 8);
    EXPECT_THAT(notFound.out, Not(HasSubstr("trying again")));
}
