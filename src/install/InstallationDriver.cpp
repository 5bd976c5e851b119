/*
 * Carries out one installation for either face: the checks before it, starting the
 * download-and-install sequence, taking the package's events and launching the product afterwards.
 * Every step that touches the machine goes through InstallationEnvironment, so the driver holds
 * only the settings, the earlier installation's directory, the facts gathered from events and the
 * network probe's thread. Start resets the facts and Observe fills them, so LaunchProduct and the
 * records see only the current run's values.
 */
#include "install/InstallationDriver.h"

#include <cwctype>
#include <filesystem>
#include <utility>

#include "install/InfoEvent.h"
#include "utils/HardDiskManager.h"
#include "utils/NetworkCheck.h"
#include "utils/StringUtils.h"
#include "utils/Thread.h"

namespace Install {

namespace fs = std::filesystem;

// With home "/home/u", "~/apps/" becomes "/home/u//apps/", is normalised to "/home/u/apps/" and is
// stripped to "/home/u/apps"; "~user" and "apps" give no answer, and "~" needs an absolute home
// folder.
std::optional<std::wstring> ResolveInstallDirectory(std::wstring_view typed, std::wstring_view homeFolder)
{
    std::wstring path;
    if (typed == L"~" || typed.starts_with(L"~/")) {
        if (homeFolder.empty() || homeFolder.front() != L'/') return std::nullopt;
        path = std::wstring(homeFolder) + L"/" + std::wstring(typed.substr(1));
    } else if (typed.starts_with(L"/")) {
        path = typed;
    } else {
        return std::nullopt;
    }
    std::wstring normal = Utils::PathToWide(Utils::WideToPath(path).lexically_normal());
    while (normal.size() > 1 && normal.back() == L'/') normal.pop_back();
    return normal;
}

bool IsNetworkUsable(uint32_t probeState)
{
    // Only the high 16 bits decide: 0x00000003 is usable, 0x00010003 is not.
    return (probeState >> 16) == 0;
}

DriverSettings DriverSettingsFrom(const InstallerConfig& config)
{
    DriverSettings settings;
    settings.downloadUrl = config.DownloadUrl;
    settings.installAnew = config.InsNew;
    settings.checkNetworkFirst = config.IsCheckNet;
    // The earlier installation's record is read here, once, and the default directory comes from
    // it.
    settings.previous.ReadPreviousInstallation();
    settings.defaultDirectory = settings.previous.GetDefaultInstallDir();
    return settings;
}

InstallationDriver::InstallationDriver(DriverSettings settings, InstallationEnvironment& environment)
    : settings_(std::move(settings)),
      environment_(environment)
{
    const std::wstring& earlier = settings_.previous.previousInstallPath;
    // A recorded path whose directory is gone leaves existingInstallation_ empty.
    if (!earlier.empty() && environment_.DirectoryExists(earlier)) existingInstallation_ = earlier;
}

InstallationDriver::~InstallationDriver() = default;

ProcessScope InstallationDriver::ScopeFor(std::wstring_view directory)
{
    return ProcessScopeFor(environment_.IsRunningAsRoot(), directory);
}

RunningCheck InstallationDriver::CheckRunningPrograms(std::wstring_view directory, bool withUninstallerCopy)
{
    if (settings_.installAnew) return RunningCheck::Clear;
    const ProcessScope scope = ScopeFor(directory);
    // The uninstaller copy is asked about first, so when both run the answer is
    // UninstallerCopyRunning.
    if (withUninstallerCopy && environment_.IsProgramRunning(kUninstallerCopyName, scope))
        return RunningCheck::UninstallerCopyRunning;
    if (environment_.IsProgramRunning(kProductProcessName, scope)) return RunningCheck::ProductRunning;
    return RunningCheck::Clear;
}

DirectoryCheck InstallationDriver::PrepareDirectory(std::wstring_view typed)
{
    const std::optional<std::wstring> directory = ResolveInstallDirectory(typed, environment_.HomeFolder());
    if (!directory) return DirectoryCheck{DirectoryVerdict::NotAbsolute, std::wstring(typed)};
    // Free space is measured only on the created directory, so a directory that cannot be made is
    // reported as CannotCreate rather than NotEnoughSpace.
    if (!environment_.CreateDirectories(*directory)) return DirectoryCheck{DirectoryVerdict::CannotCreate, *directory};
    const std::optional<uint64_t> free = environment_.FreeBytes(*directory);
    if (!free || *free < Utils::kRequiredFreeBytes) return DirectoryCheck{DirectoryVerdict::NotEnoughSpace, *directory};
    return DirectoryCheck{DirectoryVerdict::Ready, *directory};
}

void InstallationDriver::StartNetworkCheck(const InstallEventCallback& events)
{
    // A probe still running is waited for before its Thread object is replaced.
    if (networkCheck_) networkCheck_->Join();
    // events is captured by copy, so the callback stays valid after the caller's reference is
    // gone; this is captured too, so the driver must outlive the probe.
    networkCheck_ = std::make_unique<Utils::Thread>(nullptr, L"ABDEF", [this, events](void*) -> uint32_t {
        events(NET_CODE_CHECKED, static_cast<double>(environment_.CheckNetwork()), L"");
        return 0;
    });
    networkCheck_->Resume();
}

bool InstallationDriver::IsNetworkUsableNow()
{
    return IsNetworkUsable(environment_.CheckNetwork());
}

void InstallationDriver::Start(const InstallRequest& request, const InstallEventCallback& events)
{
    const CPreviousInstallation& previous = settings_.previous;
    // Facts from an earlier run are dropped; installPath starts as the chosen directory and is
    // replaced only if the package sends InstPath.
    facts_ = InstallationFacts{};
    facts_.installPath = request.directory;
    SequenceParameters parameters{
        .downloadUrl = settings_.downloadUrl,
        .previousUninstaller =
            previous.SkipPreviousUninstall(request.directory) ? std::wstring() : previous.previousUninstaller,
        .installDir = request.directory,
        .desktopShortcut = request.desktopShortcut,
        .quickLaunchShortcut = request.quickLaunchShortcut,
        .adminAccount = previous.adminAccount,
        .adminGroupMember = previous.adminGroupMember,
        .language = request.languageCode,
        .scope = ScopeFor(request.directory),
    };
    environment_.StartSequence(parameters, events);
}

void InstallationDriver::Observe(int32_t code, double value, const std::wstring& text)
{
    // Information events end here; only the start and success events lead to records, and all
    // other events are left to the face.
    if (facts_.Take(code, value, text)) return;
    if (code == IST_CODE_START) environment_.RecordSettings(facts_);
    else if (code == IST_CODE_SUCCESS) environment_.RecordInstallation(facts_);
}

bool InstallationDriver::LaunchProduct(const std::function<void()>& beforeProgram)
{
    // "http:" alone is no address.
    constexpr size_t kMinStartUrlLength = 6;
    // An address shorter than six characters is skipped; a longer address is opened whether or not
    // the program is found.
    if (facts_.startUrl.size() >= kMinStartUrlLength) environment_.OpenUrl(facts_.startUrl);
    if (facts_.productExePath.empty() || !environment_.FileExists(facts_.productExePath)) return false;
    // beforeProgram runs only when the program exists and is about to be started.
    if (beforeProgram) beforeProgram();
    return environment_.StartProgram(facts_.productExePath, std::wstring());
}

std::wstring InstallationDriver::StartInstalledProduct()
{
    const std::wstring program = JoinPath(existingInstallation_, kProductProcessName);
    // productExePath is set so that Facts names the program started; the path is returned even if
    // StartProgram fails.
    facts_.productExePath = program;
    environment_.StartProgram(program, existingInstallation_);
    return program;
}

} // namespace Install
