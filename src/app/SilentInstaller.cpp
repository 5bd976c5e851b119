#include "app/SilentInstaller.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "app/DownloadWatch.h"
#include "install/InstallEventQueue.h"
#include "app/LogDestination.h"
#include "app/MessageLines.h"
#include "app/SilentProgress.h"
#include "config/InstallerConfig.h"
#include "download/Downloader.h"
#include "download/RetryPolicy.h"
#include "install/CDownloadInstaller.h"
#include "install/InfoEvent.h"
#include "install/InstallProgress.h"
#include "install/InstallationRecords.h"
#include "install/PreviousInstallation.h"
#include "platform/Clock.h"
#include "platform/InterruptSignals.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"
#include "platform/Launcher.h"
#include "platform/Terminal.h"
#include "utils/HardDiskManager.h"
#include "utils/Log.h"
#include "utils/NamedMutex.h"
#include "utils/NetworkCheck.h"
#include "utils/ProcessUtils.h"
#include "utils/StringUtils.h"

namespace App {

// The silent mode drives the installation layer; its names read best unqualified here.
using namespace Install;
using Download::CDownloader;

namespace fs = std::filesystem;

namespace {

std::string Narrow(const std::wstring& text)
{
    return Utils::WideToMultiByte(text, Utils::CP_UTF8);
}

// "-retryfor=SECONDS": how long the silent mode waits out a server that is away (0: it
// gives up as the downloaders do). A number that is not a whole count of seconds keeps
// the default. Read here until the configuration carries it.
void ApplyRetryFor(const CommandLineOptions& options, InstallOptions& installOptions)
{
    const auto given = options.find(L"-retryfor");
    if (given == options.end() || given->second.empty()) return;
    wchar_t* end = nullptr;
    const long seconds = std::wcstol(given->second.c_str(), &end, 10);
    if (*end == L'\0' && seconds >= 0 && seconds <= 86400) installOptions.retryForSeconds = static_cast<int>(seconds);
}

class SilentRun {
public:
    SilentRun(std::FILE* out, std::FILE* err, ProgressOutput output, platform::InterruptSignals& interrupts)
        : out_(out),
          progress_(out, std::move(output)),
          err_(err),
          interrupts_(interrupts)
    {
    }

    int Run(const CommandLineOptions& options);
    void SetLogFileNote(std::string path) { logFile_ = std::move(path); }

private:
    int Fail(SilentExitCode code, const std::string& reason)
    {
        SayHeldMessages();
        progress_.Finish();
        std::fprintf(err_, "tessaly-setup: %s\n", reason.c_str());
        if (!logFile_.empty()) std::fprintf(err_, "tessaly-setup: the log is in %s\n", logFile_.c_str());
        LOG_LINE(L"failed: %s", Utils::MultiByteToWide(reason, Utils::CP_UTF8));
        return static_cast<int>(code);
    }
    void SayHeldMessages()
    {
        for (const std::string& line : messages_.Finish()) progress_.Line(line);
    }
    void ShowPhase(ProgressPhase phase)
    {
        state_.phase = phase;
        progress_.Show(state_);
    }
    void ShowPercent(int percent)
    {
        state_.percent = percent;
        progress_.Show(state_);
    }
    void ShowDownload(double fraction);
    // Between events: a download that receives nothing is said to be waiting, with its attempt.
    void WatchDownload();
    uint64_t BytesHeld() const { return downloader_ ? downloader_->BytesHeld() : 0; }
    // A download that failed on the way to the server waits and starts again, within the
    // retry budget; true when a restart is scheduled. The restart itself is made from the
    // loop once it is due, so that signals and the progress line go on meanwhile.
    bool ScheduleRestart(const CDownloadInstaller& orchestrator);
    void RestartWhenDue(CDownloadInstaller& orchestrator);
    static std::string DownloadFailure(const InstallEventRecord& event, const CDownloadInstaller& orchestrator);
    int Succeed();
    std::optional<int> CheckRunningPrograms(bool checkUninstallerCopy);
    std::optional<int> PrepareDirectory(const std::wstring& directory);
    int Follow(CDownloadInstaller& orchestrator, const std::wstring& directory);
    // The result once the event ends the run.
    std::optional<int> Handle(const InstallEventRecord& event, CDownloadInstaller& orchestrator);
    // True when the product's program was started.
    bool LaunchProduct();
    // SIGINT, SIGTERM or SIGHUP: a running package or uninstaller gets the signal and is
    // ended, its file removed, and the run ends with 128 + the signal. During the download
    // the installer ends by the signal as it always did: the part file stays for a resume.
    int Interrupted(int signalNumber, CDownloadInstaller& orchestrator);

    std::FILE* out_;
    SilentProgress progress_;
    ProgressState state_;
    std::FILE* err_;
    std::string logFile_; // named with a failure when the log is not on standard error
    platform::InterruptSignals& interrupts_;
    bool childRunning_ = false;
    InstallEventQueue events_;
    MessageLines messages_;
    std::optional<InstallProgress> bar_;
    DownloadWatch watch_;
    const CDownloader* downloader_ = nullptr; // once the download has begun
    std::optional<Download::RetryPolicy> retry_;
    std::optional<uint64_t> restartAtMs_;
    CInstallationRecords records_;
    std::wstring productExePath_;
    std::wstring startUrl_;
    int startupStyle_ = 0;
};

std::optional<int> SilentRun::CheckRunningPrograms(bool checkUninstallerCopy)
{
    if (InstallerConfig::Instance().InsNew) return std::nullopt;
    if ((checkUninstallerCopy && IsUninstallerCopyRunning()) || IsProductRunning())
        return Fail(SilentExitCode::ProductRunning, "Tessaly is running; close it and try again");
    return std::nullopt;
}

std::optional<int> SilentRun::PrepareDirectory(const std::wstring& directory)
{
    if (!Utils::CreateDirectories(directory))
        return Fail(SilentExitCode::InvalidInstallDir, "the install directory cannot be created: " + Narrow(directory));
    Utils::HardDiskManager disk;
    if (!Utils::HasRoomForInstallation(disk, directory))
        return Fail(SilentExitCode::NotEnoughSpace, "less than 1 GiB is free for " + Narrow(directory));
    return std::nullopt;
}

int SilentRun::Run(const CommandLineOptions& options)
{
    InstallerConfig& config = InstallerConfig::Instance();

    CPreviousInstallation previous;
    previous.ReadPreviousInstallation();
    std::error_code ec;
    const bool existingInstallFound =
        !previous.previousInstallPath.empty() && fs::exists(Utils::WideToPath(previous.previousInstallPath), ec);
    if (existingInstallFound)
        if (auto refused = CheckRunningPrograms(false)) return *refused;

    std::wstring directory = previous.GetDefaultInstallDir();
    if (auto chosen = options.find(L"-installdir"); chosen != options.end() && !chosen->second.empty())
        directory = Utils::PathToWide(fs::absolute(Utils::WideToPath(chosen->second), ec).lexically_normal());
    while (directory.size() > 1 && directory.back() == L'/') directory.pop_back();

    if (auto refused = CheckRunningPrograms(true)) return *refused;
    if (auto refused = PrepareDirectory(directory)) return *refused;

    const std::wstring uninstaller = previous.SkipPreviousUninstall(directory) ? L"" : previous.previousUninstaller;
    if (config.IsCheckNet && (Utils::CheckNetwork() >> 16) != 0)
        return Fail(SilentExitCode::NoNetwork, "the network is not usable; install when it is");

    InstallOptions installOptions = InstallOptionsFrom(config);
    ApplyRetryFor(options, installOptions);
    retry_.emplace(installOptions.retryForSeconds, Download::SystemUniformSource());
    CDownloadInstaller orchestrator(
        [this](int32_t code, double value, const wchar_t* text) { events_.Post(code, value, text); }, L"", L"", L"",
        true, true, true, installOptions);
    orchestrator.SetInstallParameters(config.DownloadUrl, previous.previousInstallPath, uninstaller, directory, true,
                                      true, previous.adminAccount, previous.adminGroupMember, L"");
    return Follow(orchestrator, directory);
}

int SilentRun::Follow(CDownloadInstaller& orchestrator, const std::wstring& directory)
{
    bar_.emplace(InstallerConfig::Instance().DownloadScale);
    records_.installPath = directory;
    orchestrator.Start();
    for (;;) {
        if (const int signalNumber = interrupts_.Take()) return Interrupted(signalNumber, orchestrator);
        auto event = events_.Take(100);
        if (event)
            if (auto result = Handle(*event, orchestrator)) return *result;
        RestartWhenDue(orchestrator);
        WatchDownload();
    }
}

int SilentRun::Interrupted(int signalNumber, CDownloadInstaller& orchestrator)
{
    const std::string name = platform::SignalName(signalNumber);
    if (!childRunning_) {
        progress_.Finish();
        std::fprintf(err_, "tessaly-setup: interrupted by %s; a later run resumes the download\n", name.c_str());
        std::fflush(err_);
        Utils::FlushLog();
        platform::EndBySignal(signalNumber);
    }
    orchestrator.InterruptPackage(signalNumber);
    return Fail(static_cast<SilentExitCode>(128 + signalNumber),
                "the installation was interrupted by " + name + "; the package was ended and its file removed");
}

std::optional<int> SilentRun::Handle(const InstallEventRecord& event, CDownloadInstaller& orchestrator)
{
    switch (event.code) {
    case UNIST_CODE_START:
        childRunning_ = true;
        ShowPhase(ProgressPhase::RemovingEarlierVersion);
        break;
    case UNIST_CODE_SUCCESS: childRunning_ = false; break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        return Fail(SilentExitCode::UninstallFailed,
                    "the earlier installation could not be removed; is Tessaly running? " + Narrow(event.text));
    case DL_CODE_START:
        downloader_ = orchestrator.Downloader();
        watch_.Restart(platform::MonotonicMs(), BytesHeld());
        state_.waiting = false;
        state_.retryInSeconds = -1;
        state_.bytesDone = state_.bytesTotal = 0;
        state_.bytesPerSecond = -1;
        ShowPhase(ProgressPhase::Downloading);
        break;
    case DL_CODE_PROGRESS:
        retry_->NoteProgress();
        ShowDownload(event.value);
        break;
    case DL_CODE_RETRY: ++state_.attempt; break;
    case DL_CODE_MD5_ERROR: progress_.Line("notice: " + Narrow(event.text)); break;
    case DL_CODE_FAIL:
        if (ScheduleRestart(orchestrator)) break;
        return Fail(SilentExitCode::DownloadFailed, "the download failed: " + DownloadFailure(event, orchestrator));
    case IST_CODE_START:
        childRunning_ = true;
        ShowPhase(ProgressPhase::Installing);
        records_.RecordSettings();
        break;
    case IST_CODE_PROGRESS: ShowPercent(bar_->OnInstallProgress(event.value)); break;
    case IST_CODE_FAIL:
        return Fail(SilentExitCode::InstallFailed,
                    "the installation failed: " + (event.text.empty() ? std::string("安装失败") : Narrow(event.text)));
    case IST_CODE_SUCCESS:
        ShowPercent(100);
        records_.RecordInstallation();
        // A package may go on after its final line; its runner ends it after a bounded
        // time, and a signal meanwhile is handled as during the installation.
        while (orchestrator.IsPackageRunning()) {
            if (const int signalNumber = interrupts_.Take()) return Interrupted(signalNumber, orchestrator);
            platform::SleepMs(50);
        }
        orchestrator.WaitUntilPackageEnded();
        return Succeed();
    case INFO_CODE_INSTPATH: records_.installPath = event.text; break;
    case INFO_CODE_EXEPATH: productExePath_ = event.text; break;
    case INFO_CODE_UNINSTEP: records_.uninstallerPath = event.text; break;
    case INFO_CODE_STARTURL: startUrl_ = event.text; break;
    case INFO_CODE_STARTUPSTYLE: startupStyle_ = static_cast<int>(event.value); break;
    case INFO_CODE_MESSAGE:
        for (const std::string& line : messages_.Take(Narrow(event.text), platform::MonotonicMs()))
            progress_.Line(line);
        break;
    default: break;
    }
    return std::nullopt;
}

bool SilentRun::ScheduleRestart(const CDownloadInstaller& orchestrator)
{
    const CDownloader* downloader = orchestrator.Downloader();
    if (!downloader) return false;
    const uint64_t now = platform::MonotonicMs();
    const std::optional<uint64_t> delayMs = retry_->NextDelayMs(downloader->LastFailureFacts(), now);
    if (!delayMs) return false;
    restartAtMs_ = now + *delayMs;
    const std::string reason = downloader->LastFailure();
    LOG_LINE(L"the download failed (%s); it starts again in %d ms", Utils::MultiByteToWide(reason, Utils::CP_UTF8),
             static_cast<int>(*delayMs));
    if (retry_->Retries() == 1) progress_.Line("notice: the download failed (" + reason + "); trying again");
    return true;
}

void SilentRun::RestartWhenDue(CDownloadInstaller& orchestrator)
{
    if (!restartAtMs_) return;
    const uint64_t now = platform::MonotonicMs();
    if (now >= *restartAtMs_) {
        restartAtMs_.reset();
        orchestrator.RestartDownload();
        return;
    }
    const int secondsLeft = static_cast<int>((*restartAtMs_ - now + 999) / 1000);
    if (secondsLeft == state_.retryInSeconds) return;
    state_.retryInSeconds = secondsLeft;
    progress_.Show(state_);
}

void SilentRun::WatchDownload()
{
    if (!downloader_ || state_.phase != ProgressPhase::Downloading) return;
    if (watch_.Update(state_, platform::MonotonicMs(), BytesHeld(), downloader_->Attempts())) progress_.Show(state_);
}

// The downloader's words for what went wrong; its codes when it has none.
std::string SilentRun::DownloadFailure(const InstallEventRecord& event, const CDownloadInstaller& orchestrator)
{
    const CDownloader* downloader = orchestrator.Downloader();
    const std::string words = downloader ? downloader->LastFailure() : std::string();
    if (!words.empty()) return words;
    return "code " + std::to_string(static_cast<long long>(event.value)) + " " + Narrow(event.text);
}

void SilentRun::ShowDownload(double fraction)
{
    state_.percent = bar_->OnDownloadProgress(fraction);
    state_.bytesDone = BytesHeld();
    // The downloaders report a fraction; the package's length follows from the bytes held.
    // The latest report is the closest, and the length never drops below what is held.
    if (fraction > 0)
        state_.bytesTotal =
            std::max(state_.bytesDone, static_cast<uint64_t>(static_cast<double>(state_.bytesDone) / fraction));
    watch_.Update(state_, platform::MonotonicMs(), state_.bytesDone, downloader_ ? downloader_->Attempts() : 0);
    // The digest is checked once the last byte is in, before the downloader reports back.
    state_.phase = fraction >= 1.0 ? ProgressPhase::Verifying : ProgressPhase::Downloading;
    progress_.Show(state_);
}

int SilentRun::Succeed()
{
    const bool started = startupStyle_ == 1 && LaunchProduct();
    SayHeldMessages();
    progress_.Finish();
    const InstallerConfig& config = InstallerConfig::Instance();
    const std::string closing = FormatClosingLine(Narrow(config.ProductName), Narrow(config.ProductVersion),
                                                  Narrow(records_.installPath), started);
    std::fprintf(out_, "%s\n", closing.c_str());
    std::fflush(out_);
    LOG_LINE(L"%s", Utils::MultiByteToWide(closing, Utils::CP_UTF8));
    return static_cast<int>(SilentExitCode::Installed);
}

bool SilentRun::LaunchProduct()
{
    if (startUrl_.size() > 5) platform::OpenUrl(Narrow(startUrl_));
    std::error_code ec;
    return !productExePath_.empty() && fs::is_regular_file(fs::path(productExePath_), ec) &&
           platform::StartProgram(Narrow(productExePath_));
}

} // namespace

bool IsSilentRequested(const CommandLineOptions& options)
{
    const auto silent = options.find(L"-silent");
    return silent != options.end() && (silent->second.empty() || silent->second == L"true");
}

int RunSilentInstallation(const std::vector<std::wstring>& tokens, std::FILE* out, std::FILE* err)
{
    platform::IgnoreBrokenPipes();
    platform::InterruptSignals interrupts;                 // before any thread, so that every thread blocks them
    InstallerConfig& config = InstallerConfig::Instance(); // defaults and file, before any thread
    Utils::NamedMutex instance(L"Installer_Tessaly");
    instance.Acquire();
    // A folder planted where ours should be is said once, in one line; a fresh one is used.
    const std::string folderProblem = platform::FindPrivateRuntimeFolder().problem;
    if (!instance.Problem().empty()) std::fprintf(err, "tessaly-setup: %s\n", instance.Problem().c_str());
    if (!folderProblem.empty() && folderProblem != instance.Problem())
        std::fprintf(err, "tessaly-setup: %s\n", folderProblem.c_str());
    if (!instance.IsHeld()) {
        std::fprintf(err, "tessaly-setup: another installer is running\n");
        platform::RemoveFreshPrivateFolders();
        return static_cast<int>(SilentExitCode::AnotherInstance);
    }
    ApplyCommandLine(config, tokens);
    const CommandLineOptions options = ParseCommandLineOptions(tokens);
    const bool outputIsTerminal = platform::IsTerminal(fileno(out));
    // Opened while this installer holds the lock, so that no other one rotates it away.
    LogDestination log = ChooseSilentLogDestination(options, outputIsTerminal, platform::IsTerminal(fileno(err)));
    if (const std::string problem = OpenLogDestination(log); !problem.empty()) {
        std::fprintf(err, "tessaly-setup: %s\n", problem.c_str());
        log.standardError = true;
    }
    ProgressOutput output = ChooseProgressOutput(outputIsTerminal, std::getenv("NO_COLOR"), std::getenv("TERM"));
    output.columns = [fd = fileno(out)] { return platform::TerminalColumns(fd); };
    output.nowMs = [] { return platform::MonotonicMs(); };
    SilentRun run(out, err, std::move(output), interrupts);
    // The log that left standard error is named with a failure, where the user looks.
    if (!log.standardError) run.SetLogFileNote(log.file.string());
    const int exitCode = run.Run(options);
    platform::RemoveFreshPrivateFolders();
    Utils::FlushLog();
    return exitCode;
}

} // namespace App
