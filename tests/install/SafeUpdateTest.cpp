// An update never leaves the user with less than they had: the package is downloaded and
// verified before the earlier installation is touched, and whatever ends the update early
// (the uninstaller or the package failing, an interruption, a killed installer) leaves the
// earlier installation as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <future>
#include <map>

#include "download/support/LoopbackServer.h"
#include "install/CDownloadInstaller.h"
#include "install/InstallationRecords.h"
#include "install/KeptInstallation.h"
#include "install/PreviousInstallation.h"
#include "install/support/SequenceRecorder.h"
#include "platform/Process.h"
#include "platform/RegistryStore.h"
#include "support/FixturePackage.h"
#include "support/UserEnvironment.h"
#include "utils/Registry.h"
#include "utils/StringUtils.h"

using namespace Install;
using testing_support::SequenceRecorder;

namespace fs = std::filesystem;

namespace {

using Snapshot = std::map<std::string, std::string>;

// Each test starts from an earlier installation at earlier_, with its desktop entry, registry
// values and analytics file, and a package served from a loopback server. Every test compares
// snapshots of all these files taken with Take().
class SafeUpdateTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The installer places its uninstaller copy and package here, so the fake programs'
        // scripts are written into this folder.
        temp_ = user_.Runtime() / "~VarnholtTemp.92482B06FB471E17";
        fs::create_directories(temp_);
        // The replace option leaves the folder readable and writable by its owner only.
        fs::permissions(temp_, fs::perms::owner_all, fs::perm_options::replace);
        entry_ = user_.Home() / ".local/share/applications/com.varnholtsoft.Tessaly.desktop";
        MakeEarlierInstallation();
        url_ = server_.AddPackage("pkg.exe", testing_support::FixturePackageBytes());
    }

    // What an installation of the product leaves: its program (the fixture, which starts
    // and ends with 0), uninstaller, settings, a manifest naming its desktop entry, and
    // our records.
    void MakeEarlierInstallation()
    {
        // The directory is cleared first so that the loops, which call this once per case, each
        // start from the same files.
        fs::remove_all(earlier_);
        fs::create_directories(earlier_ / "data");
        // The program and the uninstaller are both copies of the fixture, so ProductStarts can run
        // the program after a restore.
        fs::copy_file(TESSALY_PACKAGE_FIXTURE, earlier_ / "Brisvane.exe");
        fs::copy_file(TESSALY_PACKAGE_FIXTURE, earlier_ / "uninst.ep");
        std::ofstream(earlier_ / "data" / "settings") << "earlier settings";
        std::ofstream(earlier_ / "set.ini") << "[Install]\nDeviceID=earlier\n[Uninstall]\nIsOverride=true\n";
        std::ofstream(earlier_ / "uninst.manifest")
            << "Tessaly installation manifest 1\nfile=Brisvane.exe\nentry=" << entry_.string() << "\n";
        fs::create_directories(entry_.parent_path());
        std::ofstream(entry_) << "[Desktop Entry]\nName=Tessaly\n";
        ASSERT_TRUE(Utils::WriteRegistryValue(L"InstallPath", earlier_.wstring()));
        ASSERT_TRUE(Utils::WriteRegistryValue(L"UnInstallEp", (earlier_ / "uninst.ep").wstring()));
        fs::create_directories(fs::path(GetDataFolder()));
        // The analytics file is one of the records that Take compares, so a changed update time
        // shows up as a difference.
        std::ofstream(Analytics()) << "[Init]\nUpdateTime=2024-03-05 09:07:02\n";
    }

    fs::path Analytics() const { return fs::path(GetDataFolder()) / "VHSensorsAnalytics.ini"; }

    // Every file of the earlier installation and of the records, with its contents.
    Snapshot Take() const
    {
        Snapshot files;
        std::error_code ec;
        // The error_code overload ends the loop when earlier_ is missing, so a removed
        // installation gives a smaller snapshot instead of an exception; keys are relative to
        // earlier_.
        for (fs::recursive_directory_iterator it(earlier_, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file()) files[fs::relative(it->path(), earlier_).string()] = ReadFile(it->path());
        for (const fs::path& outside : {entry_, Analytics(), platform::RegistryStore::DefaultFile()})
            files[outside.string()] = fs::exists(outside) ? ReadFile(outside) : "(missing)";
        return files;
    }
    static std::string ReadFile(const fs::path& path) { return testing_support::ReadFile(path.string()); }

    void Script(const char* program, const std::string& script) const
    {
        // The script goes beside the program name inside temp_, where the installer places that
        // program.
        std::ofstream(temp_ / (std::string(program) + ".script")) << script;
    }
    // The earlier uninstaller removes what its installation holds.
    std::string Removal() const
    {
        // One remove command per line: the program, the data folder and the desktop entry, which
        // are the things a restore must bring back.
        return "remove " + (earlier_ / "Brisvane.exe").string() + "\nremove " + (earlier_ / "data").string() +
               "\nremove " + entry_.string() + "\n";
    }
    // The new package writes the first of its files.
    std::string FirstNewFiles() const
    {
        // Each put line gives a path and the text to write there, so a partial new installation
        // overwrites the program and the entry.
        return "put " + (earlier_ / "Brisvane.exe").string() + " new program\nput " + entry_.string() + " new entry\n";
    }

    std::unique_ptr<CDownloadInstaller> Installer(SequenceRecorder& events)
    {
        return std::make_unique<CDownloadInstaller>(events.Callback());
    }

    // The earlier installation's directory is chosen again: an update in place.
    SequenceParameters Update(const std::string& url) const
    {
        SequenceParameters parameters;
        parameters.downloadUrl = Utils::MultiByteToWide(url, Utils::CP_UTF8);
        // The uninstaller and the install directory both point at earlier_, which makes this an
        // update in place.
        parameters.previousUninstaller = (earlier_ / "uninst.ep").wstring();
        parameters.installDir = earlier_.wstring();
        // What the driver writes as the package starts, into the directory that is put back.
        parameters.atPackageStart = [directory = earlier_.wstring()] {
            CInstallationRecords records;
            records.installPath = directory;
            records.RecordSettings();
        };
        return parameters;
    }

    bool ProductStarts() const
    {
        std::error_code error;
        auto product = platform::Process::Spawn({(earlier_ / "Brisvane.exe").string()}, -1, -1, -1, error);
        // True only when the process was spawned and WaitForExit returned 0, which the fixture
        // gives when it runs to its end.
        return product && product->WaitForExit(10000) == 0;
    }

    testing_support::UserEnvironment user_;
    TestSupport::LoopbackServer server_;
    fs::path earlier_ = user_ / "apps" / "Tessaly";
    fs::path temp_;
    fs::path entry_;
    std::string url_;
};

bool HasUninstallOrInstallEvent(const std::vector<int32_t>& codes)
{
    // Any code at or above IST_CODE_START counts, so this relies on every uninstall and install
    // code lying at or above it and every download code below it.
    return std::any_of(codes.begin(), codes.end(), [](int32_t code) { return code >= IST_CODE_START; });
}

} // namespace

TEST_F(SafeUpdateTest, AFailedDownloadLeavesTheEarlierInstallationAsItWas)
{
    server_.AddPackage("missing.exe", testing_support::FixturePackageBytes());
    // Twenty-four queued 404 answers outlast the downloader's retries, so this URL never yields
    // the package.
    server_.QueueFaults("missing.exe", std::vector<TestSupport::Fault>(24, {TestSupport::FaultKind::Status, 404}));
    const struct {
        const char* name;
        std::string url;
    } cases[] = {
        {"the server answers 404", server_.FinalUrl("missing.exe")},
        {"the digest does not match",
         server_.AddPackage("wrong.exe", testing_support::FixturePackageBytes(), "0123456789abcdef0123456789abcdef")},
    };
    // The uninstaller would remove files if it ran, so any run would show as a difference in the
    // snapshot.
    Script("Tessaly_un_tsy.exe", Removal());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Snapshot before = Take();
        SequenceRecorder events;
        {
            // The installer lives in its own block and is destroyed before the checks, so the
            // checks see the state after its cleanup.
            auto installer = Installer(events);
            installer->Start(Update(c.url));
            ASSERT_TRUE(events.WaitForEnds(1));
        }
        EXPECT_EQ(events.Codes().back(), DL_CODE_FAIL);
        EXPECT_FALSE(HasUninstallOrInstallEvent(events.Codes()));
        // The fake writes its .argv only when started, so the absent file proves the uninstaller
        // never ran.
        EXPECT_FALSE(fs::exists(temp_ / "Tessaly_un_tsy.exe.argv")) << "the earlier uninstaller never ran";
        EXPECT_EQ(Take(), before);
        // A failed download ends before anything is kept, so no kept directory exists for
        // earlier_.
        EXPECT_FALSE(fs::exists(KeptDirFor(earlier_.wstring())));
    }
}

TEST_F(SafeUpdateTest, AnUpdateDownloadsThenRemovesTheEarlierVersionThenInstalls)
{
    Script("Tessaly_un_tsy.exe", Removal() + "chunk State=Success\\n\n");
    Script("__Package_Tessaly.exe", FirstNewFiles() + "chunk Progress=1\\nState=Success\\n\n");
    SequenceRecorder events;
    double downloadedWhenRemoving = -1;
    double lastDownloadProgress = 0;
    // The last download progress is sampled at the moment the uninstall starts; the test expects
    // it to be 1.0 then.
    events.observe = [&](int32_t code, double value) {
        if (code == DL_CODE_PROGRESS) lastDownloadProgress = value;
        if (code == UNIST_CODE_START) downloadedWhenRemoving = lastDownloadProgress;
    };
    {
        auto installer = Installer(events);
        installer->Start(Update(url_));
        ASSERT_TRUE(events.WaitForEnds(1));
        // Waiting for the package to end before the installer is destroyed lets the package
        // removal finish before the checks.
        installer->WaitUntilPackageEnded();
    }
    EXPECT_THAT(events.Codes(), testing::ElementsAre(DL_CODE_START, DL_CODE_SUCCESS, UNIST_CODE_START,
                                                     UNIST_CODE_SUCCESS, IST_CODE_START, IST_CODE_SUCCESS));
    EXPECT_EQ(downloadedWhenRemoving, 1.0) << "the bar stands at the download's full share meanwhile";
    EXPECT_EQ(ReadFile(earlier_ / "Brisvane.exe"), "new program");
    // The data folder was removed by the earlier uninstaller and the new package writes none, so
    // its absence shows the kept copy was not merged back.
    EXPECT_FALSE(fs::exists(earlier_ / "data")) << "the new installation is not mixed with the kept one";
    EXPECT_FALSE(fs::exists(KeptDirFor(earlier_.wstring())));
    EXPECT_FALSE(fs::exists(DefaultUpdateJournalFile()));
    EXPECT_FALSE(fs::exists(temp_ / "__Package_Tessaly.exe")) << "the package goes at the end";
}

TEST_F(SafeUpdateTest, AFailedPackageBringsTheEarlierInstallationBackBeforeTheFailureIsTold)
{
    Script("Tessaly_un_tsy.exe", Removal() + "chunk State=Success\\n\n");
    const struct {
        const char* name;
        const char* end;
    } cases[] = {
        {"State=Fail", "chunk State=Fail\\n\n"},
        {"a non-zero exit without a state line", "exit 3\n"},
        {"ended by a signal", "signal KILL\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the earlier installation, because the previous case ended with the
        // new program in place.
        MakeEarlierInstallation();
        const Snapshot before = Take();
        Script("__Package_Tessaly.exe", FirstNewFiles() + "chunk Progress=0.5\\n\n" + c.end);
        // The count before the first attempt; the later check expects exactly one more GET, made
        // by the first attempt, and none by the retry.
        const int downloads = server_.GetCount("pkg.exe");
        SequenceRecorder events;
        Snapshot whenTold;
        events.observe = [&](int32_t code, double) {
            // The snapshot is taken inside the callback, so it proves the files were back before
            // the failure event was sent.
            if (code == IST_CODE_FAIL) whenTold = Take();
        };
        auto installer = Installer(events);
        installer->Start(Update(url_));
        ASSERT_TRUE(events.WaitForEnds(1));
        EXPECT_THAT(events.Codes(), testing::ElementsAre(DL_CODE_START, DL_CODE_SUCCESS, UNIST_CODE_START,
                                                         UNIST_CODE_SUCCESS, IST_CODE_START, IST_CODE_FAIL));
        EXPECT_EQ(whenTold, before);
        EXPECT_TRUE(ProductStarts());
        // Reading the previous installation afterwards shows the records again name earlier_.
        CPreviousInstallation previous;
        previous.ReadPreviousInstallation();
        EXPECT_EQ(previous.previousInstallPath, earlier_.wstring()) << "the records point at it";

        // Another attempt runs the kept package at once: no second download.
        Script("__Package_Tessaly.exe", FirstNewFiles() + "chunk State=Success\\n\n");
        installer->Start(Update(url_));
        // The same recorder now waits for a second end, the one from the retried sequence.
        ASSERT_TRUE(events.WaitForEnds(2));
        EXPECT_EQ(events.Codes().back(), IST_CODE_SUCCESS);
        // Only the first attempt downloaded; the retry ran the package kept from that attempt.
        EXPECT_EQ(server_.GetCount("pkg.exe"), downloads + 1);
        EXPECT_EQ(ReadFile(earlier_ / "Brisvane.exe"), "new program");
        // Destroying the installer is what removes the kept package, so the check follows the
        // reset.
        installer.reset();
        EXPECT_FALSE(fs::exists(temp_ / "__Package_Tessaly.exe")) << "the kept package goes at the end";
    }
}

TEST_F(SafeUpdateTest, AFailedUninstallBringsBackWhatItRemoved)
{
    const Snapshot before = Take();
    // The uninstaller removes the files and then reports an error, so the test checks that the
    // removed files come back.
    Script("Tessaly_un_tsy.exe", Removal() + "chunk Error=locked\\n\n");
    SequenceRecorder events;
    {
        auto installer = Installer(events);
        installer->Start(Update(url_));
        ASSERT_TRUE(events.WaitForEnds(1));
    }
    EXPECT_EQ(events.Codes().back(), UNIST_CODE_ERROR);
    EXPECT_EQ(Take(), before);
    // A finished restore also leaves no journal behind.
    EXPECT_FALSE(fs::exists(DefaultUpdateJournalFile()));
}

TEST_F(SafeUpdateTest, AnInterruptionLeavesTheEarlierInstallationComplete)
{
    const struct {
        const char* name;
        std::string uninstaller;
        std::string package;
        int32_t midway; // the progress event once the phase has done damage
    } cases[] = {
        {"during the uninstall", Removal() + "chunk Progress=0.5\\n\nsleep 20000\n", "", UNIST_CODE_PROGRESS},
        {"during the installation", Removal() + "chunk State=Success\\n\n",
         FirstNewFiles() + "chunk Progress=0.5\\n\nsleep 20000\n", IST_CODE_PROGRESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeEarlierInstallation();
        const Snapshot before = Take();
        Script("Tessaly_un_tsy.exe", c.uninstaller);
        Script("__Package_Tessaly.exe", c.package);
        SequenceRecorder events;
        std::promise<void> midway;
        bool seen = false;
        events.observe = [&](int32_t code, double value) {
            // The exchange makes the promise get set only once; a second set_value on a
            // std::promise throws.
            if (code == c.midway && value == 0.5 && !std::exchange(seen, true)) midway.set_value();
        };
        auto installer = Installer(events);
        installer->Start(Update(url_));
        ASSERT_EQ(midway.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
        // The snapshot is taken right after this call, so the test expects the restore to be
        // finished by the time InterruptPackage returns.
        installer->InterruptPackage(SIGTERM);
        EXPECT_EQ(Take(), before);
        EXPECT_TRUE(ProductStarts());
        EXPECT_FALSE(fs::exists(DefaultUpdateJournalFile()));
    }
}

// A killed installer or a power loss leaves the journal and the kept copy; the next run
// puts the earlier installation back before it reads the records, whatever point the
// update had reached.
TEST_F(SafeUpdateTest, AnUpdateCutShortIsUndoneByTheNextRun)
{
    const struct {
        const char* name;
        // The earlier installation, its desktop entry, the analytics file.
        std::function<void(const fs::path&, const fs::path&, const fs::path&)> damage;
    } cases[] = {
        {"before the uninstaller ran", [](const fs::path&, const fs::path&, const fs::path&) {}},
        {"the uninstaller removed everything",
         [](const fs::path& earlier, const fs::path& entry, const fs::path&) {
             // The uninstaller's whole work is done: the directory and the desktop entry are gone.
             fs::remove_all(earlier);
             fs::remove(entry);
         }},
        {"the new package wrote part of its files",
         [](const fs::path& earlier, const fs::path& entry, const fs::path& analytics) {
             // The uninstall finished and the new package wrote part of its files, including
             // changed analytics.
             fs::remove_all(earlier / "data");
             std::ofstream(earlier / "Brisvane.exe") << "half a program";
             std::ofstream(entry) << "new entry";
             std::ofstream(analytics) << "[Init]\nUpdateTime=later\n";
         }},
        {"a restore was cut short after the directory was back",
         [](const fs::path& earlier, const fs::path& entry, const fs::path&) {
             fs::remove_all(earlier);
             // The kept copy's install subfolder is moved back into place and the desktop entry is
             // still missing, as when a restore stops partway.
             fs::rename(fs::path(KeptDirFor(earlier.wstring())) / "install", earlier);
             fs::remove(entry);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MakeEarlierInstallation();
        const Snapshot before = Take();
        std::string error;
        // This keeps a copy of the directory and of the three outside files (registry store,
        // analytics, desktop entry) and writes the journal; error holds the reason when it fails.
        ASSERT_TRUE(KeepEarlierInstallation(
            {earlier_.wstring(),
             {platform::RegistryStore::DefaultFile().wstring(), Analytics().wstring(), entry_.wstring()},
             DefaultUpdateJournalFile()},
            error))
            << error;
        // The damage comes after the copy is kept, as when the process dies partway through an
        // update.
        c.damage(earlier_, entry_, Analytics());

        CPreviousInstallation next;
        // Reading the previous installation is the next run's first step, and the test expects it
        // to replay the journal before the records are read.
        next.ReadPreviousInstallation();
        EXPECT_EQ(Take(), before);
        EXPECT_EQ(next.previousInstallPath, earlier_.wstring());
        EXPECT_FALSE(fs::exists(DefaultUpdateJournalFile()));
        // After the replay, both the journal and the kept directory are gone.
        EXPECT_FALSE(fs::exists(KeptDirFor(earlier_.wstring())));
    }
}
