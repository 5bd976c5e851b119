#include "app/SilentInstaller.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <variant>

#include "app/DownloadWatch.h"
#include "app/LogDestination.h"
#include "app/MessageLines.h"
#include "app/SilentProgress.h"
#include "config/InstallerConfig.h"
#include "download/Downloader.h"
#include "download/RetryPolicy.h"
#include "install/InfoEvent.h"
#include "install/InstallEventQueue.h"
#include "install/InstallProgress.h"
#include "install/InstallationDriver.h"
#include "install/SystemEnvironment.h"
#include "platform/Clock.h"
#include "platform/InterruptSignals.h"
#include "platform/Process.h"
#include "platform/UserFolders.h"
#include "platform/Terminal.h"
#include "utils/Log.h"
#include "utils/NamedMutex.h"
#include "utils/StringUtils.h"

namespace App {

// The silent mode drives the installation layer; its names read best unqualified here.
using namespace Install;
using Download::CDownloader;

namespace {

std::string Narrow(const std::wstring& text)
{
    return Utils::WideToMultiByte(text, Utils::CP_UTF8);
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
    bool ScheduleRestart(const InstallationDriver& driver);
    void RestartWhenDue(InstallationDriver& driver);
    static std::string DownloadFailure(const InstallEventRecord& event, const InstallationDriver& driver);
    int Succeed(InstallationDriver& driver);
    std::optional<int> CheckRunningPrograms(InstallationDriver& driver, const std::wstring& directory,
                                            bool withUninstallerCopy);
    // The install directory made ready, or the run's result when it cannot be.
    std::variant<std::wstring, int> PrepareDirectory(InstallationDriver& driver, const std::wstring& typed);
    int Follow(InstallationDriver& driver, const std::wstring& directory);
    // The result once the event ends the run.
    std::optional<int> Handle(const InstallEventRecord& event, InstallationDriver& driver);
    // SIGINT, SIGTERM or SIGHUP: a running package or uninstaller gets the signal and is
    // ended, its file removed, and the run ends with 128 + the signal. During the download
    // the installer ends by the signal as it always did: the part file stays for a resume.
    int Interrupted(int signalNumber, InstallationDriver& driver);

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
};

std::optional<int> SilentRun::CheckRunningPrograms(InstallationDriver& driver, const std::wstring& directory,
                                                   bool withUninstallerCopy)
{
    if (driver.CheckRunningPrograms(directory, withUninstallerCopy) == RunningCheck::Clear) return std::nullopt;
    return Fail(SilentExitCode::ProductRunning, "Tessaly is running; close it and try again");
}

std::variant<std::wstring, int> SilentRun::PrepareDirectory(InstallationDriver& driver, const std::wstring& typed)
{
    const DirectoryCheck check = driver.PrepareDirectory(typed);
    switch (check.verdict) {
    case DirectoryVerdict::Ready: return check.directory;
    case DirectoryVerdict::NotEnoughSpace:
        return Fail(SilentExitCode::NotEnoughSpace, "less than 1 GiB is free for " + Narrow(check.directory));
    case DirectoryVerdict::NotAbsolute:
        return Fail(SilentExitCode::InvalidInstallDir,
                    "the install directory must be an absolute path or start with ~/: \"" + Narrow(typed) + "\"");
    case DirectoryVerdict::CannotCreate: break;
    }
    return Fail(SilentExitCode::InvalidInstallDir,
                "the install directory cannot be created: " + Narrow(check.directory));
}

int SilentRun::Run(const CommandLineOptions& options)
{
    InstallerConfig& config = InstallerConfig::Instance();
    const InstallOptions installOptions = InstallOptionsFrom(config);
    SystemEnvironment environment(installOptions);
    InstallationDriver driver(DriverSettingsFrom(config), environment);

    const std::wstring& existing = driver.ExistingInstallation();
    if (!existing.empty())
        if (auto refused = CheckRunningPrograms(driver, existing, false)) return *refused;

    std::wstring typed = driver.DefaultDirectory();
    if (auto chosen = options.find(L"-installdir"); chosen != options.end()) typed = chosen->second;

    if (auto refused = CheckRunningPrograms(driver, typed, true)) return *refused;
    const std::variant<std::wstring, int> prepared = PrepareDirectory(driver, typed);
    if (const int* refused = std::get_if<int>(&prepared)) return *refused;
    const std::wstring& directory = std::get<std::wstring>(prepared);

    if (driver.ChecksNetworkFirst() && !driver.IsNetworkUsableNow())
        return Fail(SilentExitCode::NoNetwork, "the network is not usable; install when it is");

    retry_.emplace(installOptions.retryForSeconds, Download::SystemUniformSource());
    return Follow(driver, directory);
}

int SilentRun::Follow(InstallationDriver& driver, const std::wstring& directory)
{
    bar_.emplace(InstallerConfig::Instance().DownloadScale);
    InstallRequest request;
    request.directory = directory;
    driver.Start(request, [this](int32_t code, double value, const wchar_t* text) { events_.Post(code, value, text); });
    for (;;) {
        if (const int signalNumber = interrupts_.Take()) return Interrupted(signalNumber, driver);
        auto event = events_.Take(100);
        if (event) {
            driver.Observe(event->code, event->value, event->text);
            if (auto result = Handle(*event, driver)) return *result;
        }
        RestartWhenDue(driver);
        WatchDownload();
    }
}

int SilentRun::Interrupted(int signalNumber, InstallationDriver& driver)
{
    const std::string name = platform::SignalName(signalNumber);
    if (!childRunning_) {
        progress_.Finish();
        std::fprintf(err_, "tessaly-setup: interrupted by %s; a later run resumes the download\n", name.c_str());
        std::fflush(err_);
        Utils::FlushLog();
        platform::EndBySignal(signalNumber);
    }
    driver.InterruptPackage(signalNumber);
    return Fail(static_cast<SilentExitCode>(128 + signalNumber),
                "the installation was interrupted by " + name + "; the package was ended and its file removed");
}

std::optional<int> SilentRun::Handle(const InstallEventRecord& event, InstallationDriver& driver)
{
    switch (event.code) {
    case UNIST_CODE_START:
        childRunning_ = true;
        ShowPhase(ProgressPhase::RemovingEarlierVersion);
        break;
    // The package follows once the uninstaller has ended: a child runs until it has.
    case UNIST_CODE_SUCCESS: break;
    case UNIST_CODE_FAIL:
    case UNIST_CODE_ERROR:
        return Fail(SilentExitCode::UninstallFailed,
                    "the earlier installation could not be removed; is Tessaly running? " + Narrow(event.text));
    case DL_CODE_START:
        downloader_ = driver.Downloader();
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
        if (ScheduleRestart(driver)) break;
        return Fail(SilentExitCode::DownloadFailed, "the download failed: " + DownloadFailure(event, driver));
    case IST_CODE_START:
        childRunning_ = true;
        ShowPhase(ProgressPhase::Installing);
        break;
    case IST_CODE_PROGRESS: ShowPercent(bar_->OnInstallProgress(event.value)); break;
    case IST_CODE_FAIL:
        return Fail(SilentExitCode::InstallFailed,
                    "the installation failed: " + (event.text.empty() ? std::string("安装失败") : Narrow(event.text)));
    case IST_CODE_SUCCESS:
        ShowPercent(100);
        // A package may go on after its final line; its runner ends it after a bounded
        // time, and a signal meanwhile is handled as during the installation.
        while (driver.IsPackageRunning()) {
            if (const int signalNumber = interrupts_.Take()) return Interrupted(signalNumber, driver);
            platform::SleepMs(50);
        }
        driver.WaitUntilPackageEnded();
        return Succeed(driver);
    case INFO_CODE_MESSAGE:
        for (const std::string& line : messages_.Take(Narrow(event.text), platform::MonotonicMs()))
            progress_.Line(line);
        break;
    default: break;
    }
    return std::nullopt;
}

bool SilentRun::ScheduleRestart(const InstallationDriver& driver)
{
    const CDownloader* downloader = driver.Downloader();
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

void SilentRun::RestartWhenDue(InstallationDriver& driver)
{
    if (!restartAtMs_) return;
    const uint64_t now = platform::MonotonicMs();
    if (now >= *restartAtMs_) {
        restartAtMs_.reset();
        driver.RestartDownload();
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
std::string SilentRun::DownloadFailure(const InstallEventRecord& event, const InstallationDriver& driver)
{
    const CDownloader* downloader = driver.Downloader();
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

int SilentRun::Succeed(InstallationDriver& driver)
{
    const bool started = driver.Facts().startupStyle == kAutoStartup && driver.LaunchProduct();
    SayHeldMessages();
    progress_.Finish();
    const InstallerConfig& config = InstallerConfig::Instance();
    const std::string closing = FormatClosingLine(Narrow(config.ProductName), Narrow(config.ProductVersion),
                                                  Narrow(driver.Facts().installPath), started);
    std::fprintf(out_, "%s\n", closing.c_str());
    std::fflush(out_);
    LOG_LINE(L"%s", Utils::MultiByteToWide(closing, Utils::CP_UTF8));
    return static_cast<int>(SilentExitCode::Installed);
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
