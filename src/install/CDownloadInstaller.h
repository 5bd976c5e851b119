#pragma once
// Downloads the product package and installs it, replacing an earlier installation.
//
//   Start -> download (and verify) -> [keep, then uninstall the earlier installation]
//         -> run the package
//
// An update never leaves the user with less than they had: the earlier installation is
// touched only once the new package is in the private folder and verified, and what its
// uninstaller can remove is kept beside it (KeptInstallation.h) until the new package has
// succeeded. When the uninstall or the package fails, or the run is interrupted, the kept
// installation is put back first and the failure reported after.
//
// The sequence drives itself through events: every event of the downloader and the
// runners goes to the window's callback first and is then acted on here; only the
// failure of an update waits until the earlier installation is back. Start may be called
// again after a failure: a verified package that failed to install is kept in the private
// folder until this object goes, so a new attempt at the same package file runs it without
// downloading again. The downloader and the install runner are reused while the package
// file and the address stay the same, and made anew when they change (a new install
// directory gets its own package file, downloaded there; an update's is always the one
// in the private folder).

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "download/Downloader.h"
#include "install/InstallOptions.h"
#include "install/PreviousInstallation.h"
#include "install/PackageVerification.h"
#include "install/UpdateJournal.h"
#include "utils/InstallEvent.h"
#include "utils/Thread.h"

namespace Install {

class CInstaller;
class CUnInstaller;

// What one Start acts on.
struct SequenceParameters {
    std::wstring downloadUrl;
    // The earlier installation's uninstaller; when it exists the sequence is an update.
    std::wstring previousUninstaller;
    std::wstring installDir;
    bool desktopShortcut = true;
    bool quickLaunchShortcut = true;
    bool adminAccount = false;
    bool adminGroupMember = false;
    // Handed to the package; empty lets it choose.
    std::wstring language;
    // Whose running product the install-anew wait waits for.
    ProcessScope scope = ProcessScope::ThisUser;
    // Runs on the package's thread just before the package starts. What it writes into the
    // installation lands before a failed update is put back, which a write on the window
    // thread, behind the event queue, could not promise.
    std::function<void()> atPackageStart;
};

class CDownloadInstaller {
public:
    explicit CDownloadInstaller(InstallEventCallback windowCallback, InstallOptions options = {});
    // Stops what still runs: the uninstaller, then the download, then the package, each
    // joined before the next, so that no handler runs on a released object.
    ~CDownloadInstaller();
    CDownloadInstaller(const CDownloadInstaller&) = delete;
    CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;

    // Sets the sequence off and returns; the events report how it goes. Called from one
    // thread, the one that also destroys this object.
    void Start(SequenceParameters parameters);
    // After a failed download: starts it again with the same downloader, which resumes
    // from what it holds; the sequence goes on from there. Not from inside the callback.
    void RestartDownload();

    // Waits until the package of the last installation has ended; it may still be
    // finishing after it reported success (for a bounded time, see CInstaller).
    void WaitUntilPackageEnded();
    // True while the package's run has not ended: its owner can look for signals meanwhile.
    bool IsPackageRunning() const;
    // On an interruption of the whole installer: starts nothing more, passes the signal to
    // a running package or uninstaller (ended after a bounded time), puts a kept earlier
    // installation back and removes the package file. Not from inside the callback.
    void InterruptPackage(int signalNumber);

    // installDir + "/__Package_Tessaly.exe".
    static std::wstring PackagePathIn(std::wstring_view installDir);
    // "Tessaly_un_tsy.exe" in the installer's private temporary folder; empty without one.
    static std::wstring UninstallerCopyPath();
    // The downloader of this installer, once the first Start has made it.
    const Download::CDownloader* Downloader() const { return downloader_.get(); }

    // The package of the latest download failure, of any instance.
    static std::wstring LastFailedPackage();
    // Where an update's package is downloaded and a verified package is kept for another
    // attempt: the installer's private folder; empty without one.
    static std::wstring KeptPackagePath();

private:
    void DownloadHandler(int32_t code, double value, const wchar_t* text);
    void InstallHandler(int32_t code, double value, const wchar_t* text);
    void UninstallHandler(int32_t code, double value, const wchar_t* text);
    std::unique_ptr<Download::CDownloader> CreateDownloader(const std::wstring& packagePath);
    // A downloader and an install runner for `packageFile` and the current address; those
    // of another file or address are released first (their threads joined), so that none
    // of their handlers still reads what is about to change.
    void PrepareWorkers(const std::wstring& packageFile);
    // Lets go of the downloader once it has joined its thread, whose handler may still
    // read downloader_.
    void ReleaseDownloader();
    void PrepareUninstall();
    // With a verified package: installs it, or, for an update, keeps the earlier
    // installation and uninstalls it first. On a worker thread. `keptPackage`: the
    // package of an earlier attempt, in the private folder.
    void ContinueWithPackage(bool keptPackage);
    // Runs `start` unless the installer is stopping; a stop waits until it has returned.
    bool StartUnlessStopping(const std::function<void()>& start);
    void WaitForProductToEnd() const;
    // The files outside the earlier installation's directory that its removal may take.
    std::vector<std::wstring> OutsideFilesOfEarlierInstallation() const;
    // A run of the uninstaller or the package has ended: an update that did not succeed is
    // undone, then its failure is reported.
    void OnRunEnded();
    // The uninstaller has ended: the package starts when it succeeded, else the attempt ends.
    void OnUninstallEnded();
    // Puts what was kept back, keeps the package and reports the failure that was held.
    void EndFailedAttempt();
    // Holds a failure until the run has ended (the first one of the run is told).
    bool HoldFailure(int32_t code, double value, const wchar_t* text);
    // The verified package stays (in the private folder) for another attempt.
    void KeepPackage(const std::wstring& packageFile);
    // Whether a package of the same address and file is kept; it is taken for this attempt.
    bool HasKeptPackage();
    // At the end of the installer, whatever happened.
    void RemoveKeptPackage();
    void Report(int32_t code, double value, const wchar_t* text);
    // What the handlers read while the window thread may already set up the next Start.
    std::wstring CurrentPackagePath() const;
    std::wstring CurrentInstallDir() const;

    struct HeldEvent {
        int32_t code;
        double value;
        std::wstring text;
    };

    std::unique_ptr<CUnInstaller> uninstallRunner_;
    std::unique_ptr<Download::CDownloader> downloader_;
    std::unique_ptr<CInstaller> installRunner_;
    // Goes on with a kept package (no download) beside the window thread.
    std::unique_ptr<Utils::Thread> continuation_;
    // Whether the downloader and the install runner were made for the private folder.
    bool workersUsePrivateFolder_ = false;
    // The file the current downloader writes and the install runner runs, and the address
    // the downloader fetches from.
    std::wstring downloadTarget_;
    std::wstring downloaderUrl_;
    SequenceParameters parameters_;
    std::wstring packagePath_;
    InstallEventCallback windowCallback_;
    const InstallOptions options_;
    PackageVerification verification_{options_};
    std::atomic<bool> stopping_{false};
    // Guards parameters_.installDir and packagePath_: a handler of the last run may still be busy
    // with them when the next Start comes.
    mutable std::mutex parametersLock_;
    // Taken to start a worker and to stop: nothing starts once a stop has begun.
    std::mutex startLock_;

    // The update of this Start: set before the sequence runs, read by its handlers.
    std::atomic<bool> updating_{false};
    std::wstring earlierDir_;
    std::filesystem::path journalFile_;
    // Guards what follows: the workers' threads reach them one after another, and a stop
    // from outside may come at any time.
    std::mutex updateLock_;
    std::optional<UpdateJournal> kept_;
    std::optional<HeldEvent> heldFailure_;
    bool uninstallSucceeded_ = false;
    bool installStarted_ = false;
    std::wstring startedUrl_;
    // A verified package kept for another attempt, the address it came from and the file
    // it was downloaded to.
    bool packageKept_ = false;
    std::wstring keptPackageUrl_;
    std::wstring keptPackageTarget_;
};

} // namespace Install
