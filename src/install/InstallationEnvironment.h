#pragma once
// The machine behind an installation: the processes, the disk, the network, the records
// and the download-and-install sequence. SystemEnvironment is the real one; tests stand in
// for it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "install/CDownloadInstaller.h"
#include "install/InstallationFacts.h"
#include "install/PreviousInstallation.h"
#include "utils/InstallEvent.h"

namespace Download {
class CDownloader;
}

namespace Install {

class InstallationEnvironment {
public:
    virtual ~InstallationEnvironment() = default;

    virtual bool IsProgramRunning(std::wstring_view program, ProcessScope scope) = 0;
    virtual bool IsRunningAsRoot() = 0;
    virtual std::wstring HomeFolder() = 0;
    // True when the folder exists at the end.
    virtual bool CreateDirectories(const std::wstring& directory) = 0;
    // Free bytes of the file system that holds directory; none when it cannot be told.
    virtual std::optional<uint64_t> FreeBytes(const std::wstring& directory) = 0;
    // Blocks for a short while; see Utils::CheckNetwork.
    virtual uint32_t CheckNetwork() = 0;
    // A regular file, and a directory.
    virtual bool FileExists(const std::wstring& path) = 0;
    virtual bool DirectoryExists(const std::wstring& path) = 0;

    // Sets the download and installation off; its events go to `events` from any thread.
    virtual void StartSequence(const SequenceParameters& parameters, const InstallEventCallback& events) = 0;
    // The running sequence's downloader, once it has one.
    virtual const Download::CDownloader* Downloader() const { return nullptr; }
    // After a failed download: the same downloader starts again from what it holds.
    virtual void RestartDownload() {}
    virtual void WaitUntilPackageEnded() {}
    // True while the package's run has not ended (it may go on after its final line).
    virtual bool IsPackageRunning() const { return false; }
    virtual void InterruptPackage(int /*signalNumber*/) {}

    // At the installation's start (on the package's thread, just before the package runs),
    // then at its success (on the driver's thread).
    virtual void RecordSettings(const InstallationFacts& facts) = 0;
    virtual void RecordInstallation(const InstallationFacts& facts) = 0;
    // Never through a shell and never waiting: an address in the browser, a program on its
    // own (in workingDirectory when not empty).
    virtual void OpenUrl(const std::wstring& url) = 0;
    virtual bool StartProgram(const std::wstring& program, const std::wstring& workingDirectory) = 0;
};

} // namespace Install
