#pragma once
// Downloads the product package and installs it, removing an earlier installation first.
//
//   Start -> [uninstall the earlier installation] -> download -> run the package
//
// The sequence drives itself through events: every event of the downloader and the
// runners goes to the window's callback first and is then acted on here. An uninstall
// failure ends the sequence before the download; a download or install failure ends it
// after the package file is deleted. Start may be called again after a failure; the
// downloader and the install runner are reused while the package path and the address stay
// the same, and made anew when they change (a new directory gets its own package file).

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "download/Downloader.h"
#include "install/InstallOptions.h"
#include "install/PreviousInstallation.h"
#include "install/PackageVerification.h"
#include "utils/InstallEvent.h"
#include "utils/Thread.h"

namespace Install {

class CInstaller;
class CUnInstaller;

// What one Start acts on.
struct SequenceParameters {
    std::wstring downloadUrl;
    // The earlier installation's uninstaller, run first when it exists; empty: none.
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
    // a running package or uninstaller (ended after a bounded time) and removes the package
    // file. Not from inside the callback.
    void InterruptPackage(int signalNumber);

    // installDir + "/__Package_Tessaly.exe".
    static std::wstring PackagePathIn(std::wstring_view installDir);
    // "Tessaly_un_tsy.exe" in the installer's private temporary folder; empty without one.
    static std::wstring UninstallerCopyPath();
    // The downloader of this installer, once the first Start has made it.
    const Download::CDownloader* Downloader() const { return downloader_.get(); }

    // The package of the latest download failure, of any instance.
    static std::wstring LastFailedPackage();

private:
    void DownloadHandler(int32_t code, double value, const wchar_t* text);
    void InstallHandler(int32_t code, double value, const wchar_t* text);
    void UninstallHandler(int32_t code, double value, const wchar_t* text);
    std::unique_ptr<Download::CDownloader> CreateDownloader(const std::wstring& packagePath);
    // A downloader and an install runner for the current package path; those of another
    // path or address are released first (their threads joined), so that none of their
    // handlers still reads the path that is about to change.
    void PrepareWorkers(const std::wstring& packagePath);
    void StartUninstall();
    // What the handlers read while the window thread may already set up the next Start.
    std::wstring CurrentPackagePath() const;
    std::wstring CurrentInstallDir() const;

    std::unique_ptr<CUnInstaller> uninstallRunner_;
    std::unique_ptr<Download::CDownloader> downloader_;
    std::unique_ptr<CInstaller> installRunner_;
    // Waits for the running product before the uninstaller starts (install-anew mode).
    std::unique_ptr<Utils::Thread> productWait_;
    SequenceParameters parameters_;
    // The address the current downloader fetches from.
    std::wstring downloaderUrl_;
    std::wstring packagePath_;
    InstallEventCallback windowCallback_;
    const InstallOptions options_;
    PackageVerification verification_{options_};
    std::atomic<bool> stopping_{false};
    // Guards parameters_.installDir and packagePath_: a handler of the last run may still be busy
    // with them when the next Start comes.
    mutable std::mutex parametersLock_;
};

} // namespace Install
