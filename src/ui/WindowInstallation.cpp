#include "ui/WindowInstallation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/language/LocaleLanguage.h"
#include "install/CDownloadInstaller.h"
#include "install/InstallOptions.h"
#include "install/InstallationRecords.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/ProcessInfo.h"
#include "utils/HardDiskManager.h"
#include "utils/NetworkCheck.h"
#include "utils/ProcessUtils.h"
#include "utils/StringUtils.h"

namespace {

// The licence agreement's address; this build ships none (its link is hidden in the skin).
constexpr const wchar_t* kLicenceUrl = L"";

std::string Narrow(const std::wstring& text)
{
    return Utils::WideToMultiByte(text, Utils::CP_UTF8);
}

} // namespace

CWindowInstallation::CWindowInstallation(InstallerConfig& config, Install::CPreviousInstallation previous)
    : m_config(config),
      m_previous(std::move(previous)),
      m_defaultInstallDir(m_previous.GetDefaultInstallDir()),
      m_folderBrowser(platform::FolderBrowser::FromPath())
{
}

CWindowInstallation::~CWindowInstallation() = default;

MainWndServices CWindowInstallation::Services()
{
    MainWndServices services;
    services.defaultInstallDir = m_defaultInstallDir;
    services.downloadScale = m_config.DownloadScale;
    std::error_code ec;
    if (!m_previous.previousInstallPath.empty() &&
        std::filesystem::exists(Utils::WideToPath(m_previous.previousInstallPath), ec))
        services.existingInstallPath = m_previous.previousInstallPath;
    services.installAnew = m_config.InsNew;
    services.createDirectories = [](const std::wstring& directory) { return Utils::CreateDirectories(directory); };
    services.freeBytes = [](const std::wstring& directory) -> std::optional<uint64_t> {
        Utils::HardDiskManager disk;
        if (!disk.CheckFreeSpace(directory)) return std::nullopt;
        return disk.freeBytesAvailable;
    };
    services.isProcessRunning = [](std::wstring_view name) {
        if (name == Install::kProductProcessName) return Install::IsProductRunning();
        if (name == Install::kUninstallerCopyName) return Install::IsUninstallerCopyRunning();
        return false;
    };
    services.startInstallation = [this](const InstallEventCallback& events, const std::wstring& directory, bool desktop,
                                        bool quickLaunch, const std::wstring& languageCode) {
        Start(events, directory, desktop, quickLaunch, languageCode);
    };
    const auto records = [](const std::wstring& installPath, const std::wstring& uninstallerPath) {
        Install::CInstallationRecords records;
        records.installPath = installPath;
        records.uninstallerPath = uninstallerPath;
        return records;
    };
    services.recordSettings = [records](const std::wstring& installPath, const std::wstring& uninstallerPath) {
        records(installPath, uninstallerPath).RecordSettings();
    };
    services.recordInstallation = [records](const std::wstring& installPath, const std::wstring& uninstallerPath) {
        records(installPath, uninstallerPath).RecordInstallation();
    };
    services.openUrl = [](const std::wstring& url) { platform::OpenUrl(Narrow(url)); };
    services.startProgram = [](const std::wstring& program, const std::wstring& workingDirectory) {
        platform::StartProgram(Narrow(program), {}, Narrow(workingDirectory));
    };
    services.fileExists = [](const std::wstring& path) {
        std::error_code ec;
        return std::filesystem::is_regular_file(Utils::WideToPath(path), ec);
    };
    services.productName = m_config.ProductName;
    services.licenceUrl = kLicenceUrl;
    services.executableFolder = Utils::PathToWide(platform::ExecutablePath().parent_path());
    services.language = m_config.Language;
    services.messagesLocale =
        Language::MessagesLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    services.languageApplied = [this](int language) { m_config.Language = language; };
    services.checkNetworkFirst = m_config.IsCheckNet;
    services.checkNetwork = [] { return Utils::CheckNetwork(); };
    services.browseFolder = [this](const std::wstring& startFolder,
                                   std::function<void(std::optional<std::wstring>)> completion) {
        return m_folderBrowser.Start(Narrow(L"选择一个文件夹"), Narrow(startFolder),
                                     [completion = std::move(completion)](std::optional<std::string> folder) {
                                         if (!folder) return completion(std::nullopt);
                                         completion(Utils::MultiByteToWide(*folder, Utils::CP_UTF8));
                                     });
    };
    services.nowMs = [] { return platform::MonotonicMs(); };
    return services;
}

void CWindowInstallation::Interrupt(int signalNumber)
{
    if (m_orchestrator) m_orchestrator->InterruptPackage(signalNumber);
}

void CWindowInstallation::Start(const InstallEventCallback& events, const std::wstring& directory, bool desktopShortcut,
                                bool quickLaunchShortcut, const std::wstring& languageCode)
{
    if (!m_orchestrator)
        m_orchestrator = std::make_unique<Install::CDownloadInstaller>(events, L"", L"", L"", true, true, true,
                                                                       Install::InstallOptionsFrom(m_config));
    const std::wstring uninstaller =
        m_previous.SkipPreviousUninstall(directory) ? std::wstring() : m_previous.previousUninstaller;
    m_orchestrator->SetInstallParameters(m_config.DownloadUrl, m_previous.previousInstallPath, uninstaller, directory,
                                         desktopShortcut, quickLaunchShortcut, m_previous.adminAccount,
                                         m_previous.adminGroupMember, languageCode);
    m_orchestrator->Start();
}
