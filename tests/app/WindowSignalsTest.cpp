// The installer's window under faults, run as a person's desktop runs it: the real
// program on a private Xvfb, the install button clicked with xdotool, the package from
// the loopback server. A signal ends the window as it ends the silent mode; a display
// that goes away ends the installer without a crash. Skipped without Xvfb or xdotool.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "download/support/LoopbackServer.h"
#include "support/FixturePackage.h"
#include "support/ScratchFolder.h"
#include "support/SpawnedProgram.h"

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing_support::ReadFile;

namespace {

// The program's path on PATH; empty when it is not installed.
std::string FindOnPath(const std::string& name)
{
    // A missing PATH falls back to the two usual system directories.
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    // The loop runs while from is at most the size, so an empty last entry is tried too; when no
    // ':' is left, min makes the entry end at the string's end and from then passes the size,
    // ending the loop.
    for (size_t from = 0; from <= dirs.size();) {
        const size_t to = std::min(dirs.find(':', from), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(from, to - from)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
        from = to + 1;
    }
    return {};
}

using Child = testing_support::SpawnedProgram;

// Checks the condition at least once, then every 50 ms; it returns false once the limit has passed
// without the condition holding, so callers wrap it in an assertion.
bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

bool ProcessGone(int pid)
{
    // Signal 0 only checks that the process exists; only ESRCH counts as gone, so other errors
    // such as EPERM count as still running. A pid of zero or less is never gone, since kill would
    // aim at a group.
    return pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Each test gets its own scratch folder, its own Xvfb display and loopback server; the installer's
// HOME and XDG_RUNTIME_DIR lie inside the scratch folder.
class WindowSignalsTest : public testing::Test {
protected:
    void SetUp() override
    {
        xvfb_ = FindOnPath("Xvfb");
        xdotool_ = FindOnPath("xdotool");
        // GTEST_SKIP ends SetUp here and skips the test body.
        if (xvfb_.empty() || xdotool_.empty()) GTEST_SKIP() << "needs Xvfb and xdotool";
        StartXServer();
        ASSERT_FALSE(display_.empty()) << "Xvfb did not start";
        fs::create_directories(Home());
        fs::create_directory(Runtime());
        // Owner-only access, the mode XDG_RUNTIME_DIR is expected to have.
        fs::permissions(Runtime(), fs::perms::owner_all, fs::perm_options::replace);
    }

    // With -displayfd, Xvfb picks a free display number and writes it, ended by a newline, to the
    // given descriptor. The parent closes its write end so the read sees end of file if Xvfb exits
    // without writing; an empty number leaves display_ empty, which SetUp reports.
    void StartXServer()
    {
        int ready[2];
        // A failed ASSERT here returns from this helper only; SetUp then finds display_ empty.
        ASSERT_EQ(::pipe(ready), 0);
        xserver_ = std::make_unique<Child>(std::vector<std::string>{xvfb_, "-displayfd", std::to_string(ready[1]),
                                                                    "-nolisten", "tcp", "-screen", "0", "1024x700x24"},
                                           std::vector<std::string>{"PATH=/usr/bin:/bin"}, scratch_ / "xvfb.log");
        ::close(ready[1]);
        std::string number;
        char ch = 0;
        while (::read(ready[0], &ch, 1) == 1 && ch != '\n') number += ch;
        ::close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }

    fs::path Home() const { return scratch_ / "home"; }
    fs::path Runtime() const { return scratch_ / "run"; }
    fs::path InstallDir() const { return Home() / ".local/share/quorel/Tessaly"; }
    fs::path PartFile() const { return InstallDir() / "__Package_Tessaly.exe.part"; }
    fs::path PackageFile() const { return InstallDir() / "__Package_Tessaly.exe"; }

    // The window installer, started and its install button pressed.
    std::unique_ptr<Child> StartInstalling(const std::string& url)
    {
        // The environment is given whole, so the installer sees only the scratch home and runtime
        // folder, the Xvfb display, a fixed PATH and a UTF-8 locale.
        auto installer = std::make_unique<Child>(
            std::vector<std::string>{TESSALY_SETUP_BINARY, "-downloadurl=" + url},
            std::vector<std::string>{"DISPLAY=" + display_, "HOME=" + Home().string(),
                                     "XDG_RUNTIME_DIR=" + Runtime().string(), "PATH=/usr/bin:/bin", "LANG=C.UTF-8"},
            scratch_ / "installer.log");
        // The install button, in window coordinates of the skin.
        Child click({xdotool_, "search", "--sync", "--onlyvisible", "--name", "^Tessaly$", "mousemove", "--window",
                     "%1", "300", "303", "click", "1"},
                    {"DISPLAY=" + display_, "PATH=/usr/bin:/bin"}, scratch_ / "xdotool.log");
        // --sync waits for a visible window named exactly Tessaly before moving and clicking; a
        // nonzero exit shows xdotool's log. The installer is returned either way, so the test can
        // still wait on it.
        EXPECT_EQ(click.Wait(std::chrono::seconds(20)), 0) << ReadFile(scratch_ / "xdotool.log");
        return installer;
    }

    std::string Log() const { return ReadFile(scratch_ / "installer.log"); }

    testing_support::ScratchFolder scratch_;
    std::string xvfb_;
    std::string xdotool_;
    std::string display_;
    std::unique_ptr<Child> xserver_;
    TestSupport::LoopbackServer server_;
};

} // namespace

// For each signal, the package stalls after 300000 bytes; once at least 200000 bytes are in the
// part file, the signal is sent and the installer must end with 128 plus its number, leaving the
// part file in place. Home is removed first so each round downloads afresh, and a package name per
// signal keeps the queued faults apart.
TEST_F(WindowSignalsTest, ASignalDuringTheDownloadClosesTheWindowAndKeepsThePartFile)
{
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        std::error_code ec;
        // The error_code form keeps a missing folder on the first round from throwing.
        fs::remove_all(Home(), ec);
        const std::string name = "stall" + std::to_string(signalNumber) + ".exe";
        const std::string url = server_.AddPackage(name, testing_support::FixturePackageBytes());
        server_.QueueFaults(name, {{TestSupport::FaultKind::StallAfter, 300000}});
        auto installer = StartInstalling(url);
        ASSERT_TRUE(WaitFor([&] { return fs::exists(PartFile()) && fs::file_size(PartFile(), ec) >= 200000; }))
            << Log();
        ::kill(installer->Pid(), signalNumber);
        EXPECT_EQ(installer->Wait(std::chrono::seconds(5)), 128 + signalNumber) << Log();
        EXPECT_TRUE(fs::exists(PartFile())) << "kept for the next run";
    }
}

TEST_F(WindowSignalsTest, ASignalWhileThePackageRunsEndsItsGroupAndRemovesIt)
{
    // The helper's pid is read from the .holder file beside the package; after SIGTERM to the
    // installer that helper must be gone within three seconds and the package file removed.
    const std::string url = server_.AddPackage("pkg.exe", testing_support::FixturePackageBytes());
    fs::create_directories(InstallDir());
    // The package starts a helper that keeps running, and goes on itself.
    std::ofstream(PackageFile().string() + ".script") << "hold-output 60000\nchunk Progress=0.5\\n\nsleep 60000\n";
    auto installer = StartInstalling(url);
    int holder = 0;
    ASSERT_TRUE(WaitFor([&] {
        // Until the file holds a pid, holder stays at 0 and the wait goes on.
        std::ifstream(PackageFile().string() + ".holder") >> holder;
        return holder > 0;
    })) << Log();
    ::kill(installer->Pid(), SIGTERM);
    EXPECT_EQ(installer->Wait(std::chrono::seconds(5)), 128 + SIGTERM) << Log();
    EXPECT_TRUE(WaitFor([&] { return ProcessGone(holder); }, std::chrono::seconds(3))) << "the package's group ended";
    EXPECT_FALSE(fs::exists(PackageFile()));
    // A helper that outlived the installer is killed so it does not outlast the test.
    if (!ProcessGone(holder)) ::kill(holder, SIGKILL);
}

// Xvfb is taken away in the middle of a stalled download; the installer must end within ten
// seconds with a code under 128 and keep the part file.
TEST_F(WindowSignalsTest, TheDisplayGoingAwayEndsTheInstallerWithoutACrash)
{
    const std::string url = server_.AddPackage("pkg.exe", testing_support::FixturePackageBytes());
    server_.QueueFaults("pkg.exe", {{TestSupport::FaultKind::StallAfter, 300000}});
    auto installer = StartInstalling(url);
    std::error_code ec;
    ASSERT_TRUE(WaitFor([&] { return fs::exists(PartFile()) && fs::file_size(PartFile(), ec) >= 200000; })) << Log();
    xserver_.reset(); // killed, as a crashed or closed X server goes
    const int exitCode = installer->Wait(std::chrono::seconds(10));
    EXPECT_NE(exitCode, -1) << "ended";
    // Codes from 128 up are read as death by a signal, such as a crash.
    EXPECT_LT(exitCode, 128) << "not by a crash: " << Log();
    EXPECT_TRUE(fs::exists(PartFile()));
}
