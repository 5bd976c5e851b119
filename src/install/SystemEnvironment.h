#pragma once
#include <memory>

#include "install/InstallOptions.h"
#include "install/InstallationEnvironment.h"
#include "utils/EarlyExitWatch.h"

namespace Install {

// The real machine: the process list, the file system, NetworkManager, the registry record
// and one CDownloadInstaller for every attempt.
class SystemEnvironment final : public InstallationEnvironment {
public:
    // Programs it starts are watched by startedPrograms when one is given (it must outlive
    // this environment): an end at once with an error is logged.
    explicit SystemEnvironment(InstallOptions options, Utils::EarlyExitWatch* startedPrograms = nullptr);
    ~SystemEnvironment() override;

    bool IsProgramRunning(std::wstring_view program, ProcessScope scope) override;
    bool IsRunningAsRoot() override;
    std::wstring HomeFolder() override;
    bool CreateDirectories(const std::wstring& directory) override;
    std::optional<uint64_t> FreeBytes(const std::wstring& directory) override;
    uint32_t CheckNetwork() override;
    bool FileExists(const std::wstring& path) override;
    bool DirectoryExists(const std::wstring& path) override;
    void StartSequence(const SequenceParameters& parameters, const InstallEventCallback& events) override;
    const Download::CDownloader* Downloader() const override;
    void RestartDownload() override;
    void WaitUntilPackageEnded() override;
    bool IsPackageRunning() const override;
    void InterruptPackage(int signalNumber) override;
    void RecordSettings(const InstallationFacts& facts) override;
    void RecordInstallation(const InstallationFacts& facts) override;
    void OpenUrl(const std::wstring& url) override;
    bool StartProgram(const std::wstring& program, const std::wstring& workingDirectory) override;

private:
    const InstallOptions options_;
    Utils::EarlyExitWatch* const startedPrograms_;
    // Every attempt's events go to the callback of the first (a face has one event queue).
    std::unique_ptr<CDownloadInstaller> sequence_;
};

} // namespace Install
