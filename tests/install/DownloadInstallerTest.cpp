/*
 * Runs CDownloadInstaller end to end against a loopback HTTP server that serves a fixture package,
 * inside a scratch user environment. Each install directory gets a script file beside the
 * package's name, and the tests change its content to make the run report success, failure, an
 * error or a long sleep. A SequenceRecorder collects the callback codes, so the tests can compare
 * the order of uninstall, download and install events and wait for a given number of ended
 * sequences. The remaining checks look at the files left in the directories, the downloader chosen
 * and how often the server was asked.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <thread>
#include <mutex>

#include "download/CurlDownloader.h"
#include "download/MTCurlDownloader.h"
#include "download/SystemHttpDownloader.h"
#include "download/support/LoopbackServer.h"
#include "install/CDownloadInstaller.h"
#include "install/support/SequenceRecorder.h"
#include "support/FixturePackage.h"
#include "support/UserEnvironment.h"

using namespace Download;
using namespace Install;
using testing_support::Eventually;
using testing_support::SequenceRecorder;

namespace fs = std::filesystem;

namespace {

class DownloadInstallerTest : public testing::Test {
protected:
    // The doubled backslash writes a literal backslash-n pair into the file, while the real
    // newline ends the script line; by default this script reports progress 1 and success.
    std::wstring Dir(const char* name)
    {
        const fs::path dir = user_ / name;
        fs::create_directories(dir);
        std::ofstream(dir / "__Package_Tessaly.exe.script") << "chunk Progress=1\\nState=Success\\n\n";
        return dir.wstring();
    }
    // Widens byte by byte, which is only correct for ASCII text such as the loopback URLs used
    // here.
    static std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }
    // An empty uninstaller is the default; the tests that leave it out see no uninstall events.
    static SequenceParameters Into(std::wstring url, std::wstring dir, std::wstring uninstaller = L"")
    {
        SequenceParameters parameters;
        parameters.downloadUrl = std::move(url);
        parameters.previousUninstaller = std::move(uninstaller);
        parameters.installDir = std::move(dir);
        return parameters;
    }

    testing_support::UserEnvironment user_;
    TestSupport::LoopbackServer server_;
    SequenceRecorder events_;
};

} // namespace

TEST_F(DownloadInstallerTest, ThePackagePathIsInTheInstallDirectory)
{
    EXPECT_EQ(CDownloadInstaller::PackagePathIn(L"/apps/Tessaly"), L"/apps/Tessaly/__Package_Tessaly.exe");
}

TEST_F(DownloadInstallerTest, TheDownloaderIsChosenOnceByTheDownloadType)
{
    const std::wstring url = Wide(server_.AddPackage("pkg.exe", testing_support::FixturePackageBytes()));
    // Types 2 and 3 pick the system HTTP and the multi-threaded curl downloaders; any other type
    // falls to the last branch, which expects the plain curl downloader for 5.
    for (int type : {2, 3, 5}) {
        SequenceRecorder events;
        InstallOptions options;
        options.downloadType = type;
        CDownloadInstaller installer(events.Callback(), options);
        const SequenceParameters parameters = Into(url, Dir(("type" + std::to_string(type)).c_str()));
        installer.Start(parameters);
        ASSERT_TRUE(events.WaitForEnds(1));
        EXPECT_THAT(events.Codes(),
                    testing::ElementsAre(DL_CODE_START, DL_CODE_SUCCESS, IST_CODE_START, IST_CODE_SUCCESS));
        const CDownloader* first = installer.Downloader();
        if (type == 2) EXPECT_NE(dynamic_cast<const SystemHttpDownloader*>(first), nullptr);
        else if (type == 3) EXPECT_NE(dynamic_cast<const CMTCurlDownloader*>(first), nullptr);
        else EXPECT_NE(dynamic_cast<const CCurlDownloader*>(first), nullptr);

        // A second Start on the same installer must reuse the very same downloader object, so the
        // pointers are compared rather than the types.
        installer.Start(parameters);
        ASSERT_TRUE(events.WaitForEnds(2));
        EXPECT_EQ(installer.Downloader(), first);
    }
}

TEST_F(DownloadInstallerTest, ADownloadFailureAlsoDeletesThePackageOfTheFailureBefore)
{
    server_.AddPackage("missing.exe", testing_support::FixturePackageBytes());
    // 24 queued 404 answers are more than the download gets through, so each attempt ends in a
    // download failure.
    server_.QueueFaults("missing.exe", std::vector<TestSupport::Fault>(24, {TestSupport::FaultKind::Status, 404}));
    CDownloadInstaller installer(events_.Callback());
    const std::wstring url = Wide(server_.FinalUrl("missing.exe"));

    const std::wstring first = Dir("first");
    installer.Start(Into(url, first));
    ASSERT_TRUE(events_.WaitForEnds(1));
    // This is polled rather than checked once, because the static last failed package may be set
    // after the end event has been recorded.
    EXPECT_TRUE(
        Eventually([&] { return CDownloadInstaller::LastFailedPackage() == first + L"/__Package_Tessaly.exe"; }));

    // Files left in both directories, as a crashed earlier attempt would leave them.
    const std::wstring second = Dir("second");
    // Both stale files must be gone after the second failure: the package of the current attempt
    // and also the one recorded by the failure before it.
    std::ofstream(fs::path(first + L"/__Package_Tessaly.exe")) << "stale";
    std::ofstream(fs::path(second + L"/__Package_Tessaly.exe")) << "stale";
    installer.Start(Into(url, second));
    ASSERT_TRUE(events_.WaitForEnds(2));
    EXPECT_TRUE(
        Eventually([&] { return CDownloadInstaller::LastFailedPackage() == second + L"/__Package_Tessaly.exe"; }));
    EXPECT_FALSE(fs::exists(fs::path(first + L"/__Package_Tessaly.exe")));
    EXPECT_FALSE(fs::exists(fs::path(second + L"/__Package_Tessaly.exe")));
}

TEST_F(DownloadInstallerTest, AFailedUninstallStartsNoDownloadAndALaterStartTriesAgain)
{
    const fs::path earlier = user_ / "earlier";
    fs::create_directories(earlier);
    fs::copy_file(TESSALY_PACKAGE_FIXTURE, earlier / "uninst.ep");
    // The uninstaller copy runs from this temp folder, and its script makes it report an error;
    // the permissions are replaced by owner-only access (0700).
    const fs::path temp = user_.Runtime() / "~VarnholtTemp.92482B06FB471E17";
    fs::create_directories(temp);
    fs::permissions(temp, fs::perms::owner_all, fs::perm_options::replace);
    std::ofstream(temp / "Tessaly_un_tsy.exe.script") << "chunk Error=locked\\n\n";

    const std::wstring url = Wide(server_.AddPackage("pkg.exe", testing_support::FixturePackageBytes()));
    CDownloadInstaller installer(events_.Callback());
    const SequenceParameters parameters = Into(url, Dir("target"), (earlier / "uninst.ep").wstring());
    installer.Start(parameters);
    ASSERT_TRUE(events_.WaitForEnds(1));
    // A failed uninstall ends the sequence before any download event.
    EXPECT_THAT(events_.Codes(), testing::ElementsAre(UNIST_CODE_START, UNIST_CODE_ERROR));

    // The second attempt repeats the uninstall with a script that now reports success, and only
    // then downloads and installs.
    std::ofstream(temp / "Tessaly_un_tsy.exe.script") << "chunk State=Success\\n\n";
    installer.Start(parameters);
    ASSERT_TRUE(events_.WaitForEnds(2));
    EXPECT_THAT(events_.Codes(),
                testing::ElementsAre(UNIST_CODE_START, UNIST_CODE_ERROR, UNIST_CODE_START, UNIST_CODE_SUCCESS,
                                     DL_CODE_START, DL_CODE_SUCCESS, IST_CODE_START, IST_CODE_SUCCESS));
    // A count of one shows that the failed attempt fetched nothing.
    EXPECT_EQ(server_.GetCount("pkg.exe"), 1);
}

TEST_F(DownloadInstallerTest, DestroyingItMidwayStopsEverythingCleanly)
{
    const fs::path dir = Dir("slow");
    // The package reports progress 0.1 and then sleeps 20 seconds, so it is still running when the
    // installer is destroyed at the end of the block.
    std::ofstream(fs::path(dir) / "__Package_Tessaly.exe.script") << "chunk Progress=0.1\\n\nsleep 20000\n";
    const std::wstring url = Wide(server_.AddPackage("pkg.exe", testing_support::FixturePackageBytes()));
    std::mutex mutex;
    std::condition_variable installing;
    bool started = false;
    {
        // Only install progress sets the flag, so the wait below ends once the package itself is
        // running.
        CDownloadInstaller installer([&](int32_t code, double, const wchar_t*) {
            if (code != IST_CODE_PROGRESS) return;
            std::lock_guard lock(mutex);
            started = true;
            installing.notify_all();
        });
        installer.Start(Into(url, dir.wstring()));
        std::unique_lock lock(mutex);
        // The test passes if leaving the block returns: the destructor has to end the sleeping
        // package and join its threads without hanging.
        ASSERT_TRUE(installing.wait_for(lock, std::chrono::seconds(20), [&] { return started; }));
    } // the package still runs: it is ended, and every thread joined
    SUCCEED();
}

TEST_F(DownloadInstallerTest, AnAttemptIntoAnotherDirectoryDownloadsAndRunsThereAndLeavesNoPackageBehind)
{
    const std::wstring url = Wide(server_.AddPackage("pkg.exe", testing_support::FixturePackageBytes()));
    const std::wstring first = Dir("first");
    // The first directory's script reports failure, so the first sequence ends with IST_CODE_FAIL.
    std::ofstream(fs::path(first) / "__Package_Tessaly.exe.script") << "chunk State=Fail\\n\n";
    const std::wstring second = Dir("second");
    CDownloadInstaller installer(events_.Callback());

    installer.Start(Into(url, first));
    ASSERT_TRUE(events_.WaitForEnds(1));
    installer.Start(Into(url, second));
    ASSERT_TRUE(events_.WaitForEnds(2));
    // Waits for the package process as well, not only the end event, before the files are checked.
    installer.WaitUntilPackageEnded();

    EXPECT_THAT(events_.Codes(),
                testing::ElementsAre(DL_CODE_START, DL_CODE_SUCCESS, IST_CODE_START, IST_CODE_FAIL, DL_CODE_START,
                                     DL_CODE_SUCCESS, IST_CODE_START, IST_CODE_SUCCESS));
    // The argv file beside the second directory's package shows that the second run used its own
    // download.
    EXPECT_TRUE(fs::exists(fs::path(second) / "__Package_Tessaly.exe.argv")) << "the second package ran from its own";
    for (const std::wstring& dir : {first, second}) {
        // Polled, because the package file may be removed after the sequence has ended.
        EXPECT_TRUE(Eventually([&] { return !fs::exists(fs::path(dir) / "__Package_Tessaly.exe"); }))
            << fs::path(dir) << " keeps a package";
        EXPECT_FALSE(fs::exists(fs::path(dir) / "__Package_Tessaly.exe.part"));
    }
}
