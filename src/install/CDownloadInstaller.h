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
// folder until this object goes, so a new attempt runs it without downloading again.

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
#include "install/UpdateJournal.h"
#include "utils/InstallEvent.h"
#include "utils/Thread.h"

namespace Install {

class CInstaller;
class CUnInstaller;

class CDownloadInstaller {
public:
    CDownloadInstaller(InstallEventCallback windowCallback, std::wstring downloadUrl, std::wstring previousUninstaller,
                       std::wstring installDir, bool desktopShortcut, bool quickLaunchShortcut, bool adminAccount,
                       InstallOptions options = {});
    // Stops what still runs: the uninstaller, then the download, then the package, each
    // joined before the next, so that no handler runs on a released object.
    ~CDownloadInstaller();
    CDownloadInstaller(const CDownloadInstaller&) = delete;
    CDownloadInstaller& operator=(const CDownloadInstaller&) = delete;

    // Replaces the parameters of the next Start. previousInstallPath is not used.
    void SetInstallParameters(std::wstring downloadUrl, std::wstring previousInstallPath,
                              std::wstring previousUninstaller, std::wstring installDir, bool desktopShortcut,
                              bool quickLaunchShortcut, bool adminAccount, bool adminGroupMember,
                              std::wstring language);

    // Sets the sequence off and returns; the events report how it goes.
    void Start();

    // Waits until the package of the last installation has ended; it may still be
    // finishing after it reported success.
    void WaitUntilPackageEnded();
    // On an interruption of the whole installer: starts nothing more, passes the signal to
    // a running package or uninstaller (ended after a bounded time), puts a kept earlier
    // installation back and removes the package file. Not from inside the callback.
    void InterruptPackage(int signalNumber);

    // installDir + "/__Package_Tessaly.exe".
    std::wstring PackagePath() const;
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
    // Makes the downloader and the install runner for `packageFile` when there are none
    // yet or they were made for the other kind of target.
    void PrepareWorkers(const std::wstring& packageFile);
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
    // Whether a package of the same address is kept; it is taken for this attempt.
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
    std::wstring downloadTarget_;
    std::wstring downloadUrl_;
    std::wstring previousUninstaller_;
    std::wstring installDir_;
    std::wstring packagePath_;
    std::wstring language_;
    bool desktopShortcut_;
    bool quickLaunchShortcut_;
    bool adminAccount_;
    bool adminGroupMember_ = false;
    InstallEventCallback windowCallback_;
    const InstallOptions options_;
    std::atomic<bool> stopping_{false};
    // Guards installDir_ and packagePath_: a handler of the last run may still be busy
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
    // A verified package kept for another attempt, and the address it came from.
    bool packageKept_ = false;
    std::wstring keptPackageUrl_;
};

} // namespace Install
