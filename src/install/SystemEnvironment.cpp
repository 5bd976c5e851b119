/*
 * Implements the installation environment on the real machine, mostly by forwarding each question
 * to platform, utility or `std::filesystem` calls. Wide strings are converted to UTF-8 before they
 * go to the launcher. The install sequence is a single `CDownloadInstaller`, created on the first
 * `StartSequence` and kept for later ones. The download, package and interrupt methods act on it,
 * and before it exists they return null or false or do nothing.
 */
#include <filesystem>
#include <system_error>

#include "install/SystemEnvironment.h"
#include "install/InstallationRecords.h"
#include "platform/Launcher.h"
#include "platform/UserAccounts.h"
#include "platform/UserFolders.h"
#include "utils/HardDiskManager.h"
#include "utils/NetworkCheck.h"
#include "utils/ProcessUtils.h"
#include "utils/StringUtils.h"

namespace Install {

namespace fs = std::filesystem;

namespace {

// The launcher takes narrow strings, so paths and addresses are converted to UTF-8 here.
std::string Narrow(const std::wstring& text)
{
    return Utils::WideToMultiByte(text, Utils::CP_UTF8);
}

// Only the install and uninstaller paths are carried into the records; any other fields keep their
// defaults.
CInstallationRecords RecordsOf(const InstallationFacts& facts)
{
    CInstallationRecords records;
    records.installPath = facts.installPath;
    records.uninstallerPath = facts.uninstallerPath;
    return records;
}

} // namespace

SystemEnvironment::SystemEnvironment(InstallOptions options, Utils::EarlyExitWatch* startedPrograms)
    : options_(std::move(options)),
      startedPrograms_(startedPrograms)
{
}

SystemEnvironment::~SystemEnvironment() = default;

bool SystemEnvironment::IsProgramRunning(std::wstring_view program, ProcessScope scope)
{
    // Only these two names are recognised; any other program is reported as not running.
    if (program == kProductProcessName) return IsProductRunning(scope);
    if (program == kUninstallerCopyName) return IsUninstallerCopyRunning(scope);
    return false;
}

bool SystemEnvironment::IsRunningAsRoot()
{
    return platform::IsEffectiveRoot();
}

std::wstring SystemEnvironment::HomeFolder()
{
    return Utils::PathToWide(platform::HomeFolder());
}

bool SystemEnvironment::CreateDirectories(const std::wstring& directory)
{
    return Utils::CreateDirectories(directory);
}

std::optional<uint64_t> SystemEnvironment::FreeBytes(const std::wstring& directory)
{
    Utils::HardDiskManager disk;
    // If the space check fails the result is empty, not zero, so callers can tell "unknown" from
    // "full".
    if (!disk.CheckFreeSpace(directory)) return std::nullopt;
    return disk.freeBytesAvailable;
}

uint32_t SystemEnvironment::CheckNetwork()
{
    return Utils::CheckNetwork();
}

bool SystemEnvironment::FileExists(const std::wstring& path)
{
    // The `error_code` overload keeps a failing stat from throwing; any error reads as "not a
    // file".
    std::error_code ec;
    return fs::is_regular_file(Utils::WideToPath(path), ec);
}

bool SystemEnvironment::DirectoryExists(const std::wstring& path)
{
    std::error_code ec;
    return fs::is_directory(Utils::WideToPath(path), ec);
}

void SystemEnvironment::StartSequence(const SequenceParameters& parameters, const InstallEventCallback& events)
{
    // The options are the ones fixed at construction; a later call reuses the same installer with
    // new parameters.
    if (!sequence_) sequence_ = std::make_unique<CDownloadInstaller>(events, options_);
    sequence_->Start(parameters);
}

const Download::CDownloader* SystemEnvironment::Downloader() const
{
    // This is null until the first `StartSequence`.
    return sequence_ ? sequence_->Downloader() : nullptr;
}

void SystemEnvironment::RestartDownload()
{
    if (sequence_) sequence_->RestartDownload();
}

void SystemEnvironment::WaitUntilPackageEnded()
{
    if (sequence_) sequence_->WaitUntilPackageEnded();
}

bool SystemEnvironment::IsPackageRunning() const
{
    return sequence_ && sequence_->IsPackageRunning();
}

void SystemEnvironment::InterruptPackage(int signalNumber)
{
    if (sequence_) sequence_->InterruptPackage(signalNumber);
}

void SystemEnvironment::RecordSettings(const InstallationFacts& facts)
{
    RecordsOf(facts).RecordSettings();
}

void SystemEnvironment::RecordInstallation(const InstallationFacts& facts)
{
    RecordsOf(facts).RecordInstallation();
}

void SystemEnvironment::OpenUrl(const std::wstring& url)
{
    platform::OpenUrl(Narrow(url));
}

bool SystemEnvironment::StartProgram(const std::wstring& program, const std::wstring& workingDirectory)
{
    // The program gets no arguments. A watch handle is passed only when a watcher was given, and
    // it is keyed by the wide program path.
    return platform::StartProgram(Narrow(program), {}, Narrow(workingDirectory),
                                  startedPrograms_ ? startedPrograms_->Watch(program) : nullptr);
}

} // namespace Install
