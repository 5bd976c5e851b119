#pragma once
// One installation as both faces drive it (the window and the silent mode): the checks
// before it, its start from one request, what the package tells about itself on the way,
// and the finish (the records, the product started).
//
//   CheckRunningPrograms -> PrepareDirectory -> [network] -> Start -> Observe(event)... -> LaunchProduct
//
// Each check answers with a value; each face tells the user in its own way. Everything
// here runs on the face's own thread, the one that takes the installation's events from
// their queue (the window thread, or the silent mode's main thread); only the network
// probe runs on a worker of its own, and its answer comes back as an event, and the
// settings record at the package's start is written on the package's thread (see Start).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/InstallerConfig.h"
#include "install/CDownloadInstaller.h"
#include "install/InstallOptions.h"
#include "install/InstallationEnvironment.h"
#include "install/InstallationFacts.h"
#include "install/PreviousInstallation.h"
#include "utils/InstallEvent.h"

namespace Utils {
class Thread;
}

namespace Install {

// The network probe's answer, sent through the installation's event callback: the value is
// the probe's state (connectivity flags low, 0 high when usable).
inline constexpr int32_t NET_CODE_CHECKED = 3100;

// What a face asks to have installed.
struct InstallRequest {
    std::wstring directory;
    bool desktopShortcut = true;
    bool quickLaunchShortcut = true;
    // Handed to the package; empty lets it choose.
    std::wstring languageCode;
};

enum class RunningCheck {
    Clear,
    // An earlier uninstaller copy still runs (an update not yet finished).
    UninstallerCopyRunning,
    ProductRunning,
};

enum class DirectoryVerdict {
    Ready,
    // Empty, blank or relative: nothing was created.
    NotAbsolute,
    // It cannot be created.
    CannotCreate,
    // Less than 1 GiB is available there, or the space cannot be told.
    NotEnoughSpace,
};

struct DirectoryCheck {
    DirectoryVerdict verdict = DirectoryVerdict::NotAbsolute;
    // The absolute directory that was checked ("~/" expanded, no trailing separator).
    std::wstring directory;
};

// An absolute directory for what the user typed: "~" or a leading "~/" is the home
// folder, a path from "/" is taken as it is (without a trailing separator); anything else
// (empty, blank, relative, "~user") has no answer.
std::optional<std::wstring> ResolveInstallDirectory(std::wstring_view typed, std::wstring_view homeFolder);

// True when the network probe's state allows an installation.
bool IsNetworkUsable(uint32_t probeState);

// What the driver needs to know of the configuration and the earlier installation.
struct DriverSettings {
    std::wstring downloadUrl;
    // The directory proposed when the user picks none.
    std::wstring defaultDirectory;
    // InsNew: install at once over the earlier installation, whatever runs.
    bool installAnew = false;
    // IsCheckNet: probe the network before an installation.
    bool checkNetworkFirst = false;
    CPreviousInstallation previous;
};

// From the configuration and the earlier installation's record (read here).
DriverSettings DriverSettingsFrom(const InstallerConfig& config);

class InstallationDriver {
public:
    InstallationDriver(DriverSettings settings, InstallationEnvironment& environment);
    // Waits for a network probe still running.
    ~InstallationDriver();
    InstallationDriver(const InstallationDriver&) = delete;
    InstallationDriver& operator=(const InstallationDriver&) = delete;

    // The directory an installation goes to unless the user picks another.
    const std::wstring& DefaultDirectory() const { return settings_.defaultDirectory; }
    // The earlier installation's directory when it still exists, else empty.
    const std::wstring& ExistingInstallation() const { return existingInstallation_; }
    bool InstallsAnew() const { return settings_.installAnew; }
    bool ChecksNetworkFirst() const { return settings_.checkNetworkFirst; }

    // Whether a running program stands in the way of an installation into directory (which
    // decides whose processes count). The uninstaller copy is asked about only when
    // withUninstallerCopy. Always Clear in install-anew mode.
    RunningCheck CheckRunningPrograms(std::wstring_view directory, bool withUninstallerCopy);
    // Resolves what the user typed, creates it and checks its free space; nothing is
    // created for a directory that is not absolute.
    DirectoryCheck PrepareDirectory(std::wstring_view typed);
    // The network probe on a worker; its state comes back as NET_CODE_CHECKED to `events`.
    void StartNetworkCheck(const InstallEventCallback& events);
    // The same probe, waited for.
    bool IsNetworkUsableNow();

    // Sets the installation off into request.directory (a directory PrepareDirectory made
    // ready): the earlier installation is removed first unless it lives there and asks to be
    // installed over. Its events go to `events` from any thread; each is then handed to
    // Observe on this driver's thread. The settings record is written on the package's
    // thread just before the package runs, so that it lands before a failed update is put
    // back. The environment outlives the sequence it starts.
    void Start(const InstallRequest& request, const InstallEventCallback& events);
    // Takes what an event tells: the package's facts, the records at the installation's
    // success.
    void Observe(int32_t code, double value, const std::wstring& text);
    const InstallationFacts& Facts() const { return facts_; }

    // Opens the package's start address and starts the product's program when the package
    // named one that exists; beforeProgram runs just before the program starts. True when it
    // was started.
    bool LaunchProduct(const std::function<void()>& beforeProgram = {});
    // The earlier installation's program, started in its directory; returns its path.
    std::wstring StartInstalledProduct();

    const Download::CDownloader* Downloader() const { return environment_.Downloader(); }
    // After a download failure that the face chose to wait out: the download starts again
    // and the sequence goes on from there. Not from inside the event callback.
    void RestartDownload() { environment_.RestartDownload(); }
    void WaitUntilPackageEnded() { environment_.WaitUntilPackageEnded(); }
    bool IsPackageRunning() const { return environment_.IsPackageRunning(); }
    void InterruptPackage(int signalNumber) { environment_.InterruptPackage(signalNumber); }

private:
    ProcessScope ScopeFor(std::wstring_view directory);

    DriverSettings settings_;
    InstallationEnvironment& environment_;
    std::wstring existingInstallation_;
    InstallationFacts facts_;
    std::unique_ptr<Utils::Thread> networkCheck_;
};

} // namespace Install
