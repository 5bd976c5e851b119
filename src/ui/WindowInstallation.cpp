/*
 * Backs the main window's services with the real system. Settings are read once from the
 * configuration and the locale variables. The driver, URL and file calls share one system
 * environment built from the same configuration. Folder selection goes through the folder browser
 * in UTF-8, and the chosen language is written back into the shared configuration.
 */
#include "ui/WindowInstallation.h"

#include <cstdlib>
#include <utility>

#include "app/language/LocaleLanguage.h"
#include "install/InstallOptions.h"
#include "platform/Clock.h"
#include "platform/ProcessInfo.h"
#include "utils/StringUtils.h"

namespace {

// The licence agreement's address; this build ships none (its link is hidden in the skin).
constexpr const wchar_t* kLicenceUrl = L"";

MainWndSettings SettingsFrom(const InstallerConfig& config)
{
    MainWndSettings settings;
    settings.downloadScale = config.DownloadScale;
    settings.productName = config.ProductName;
    settings.licenceUrl = kLicenceUrl;
    settings.executableFolder = Utils::PathToWide(platform::ExecutablePath().parent_path());
    settings.language = config.Language;
    // Passes LC_ALL, LC_MESSAGES and LANG in that order; an unset one arrives as a null pointer.
    settings.messagesLocale =
        Language::MessagesLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    return settings;
}

} // namespace

CWindowInstallation::CWindowInstallation(InstallerConfig& config)
    : m_config(config),
      m_settings(SettingsFrom(config)),
      m_environment(Install::InstallOptionsFrom(config)),
      m_driver(Install::DriverSettingsFrom(config), m_environment),
      m_folderBrowser(platform::FolderBrowser::FromPath())
{
}

CWindowInstallation::~CWindowInstallation() = default;

bool CWindowInstallation::BrowseFolder(const std::wstring& startFolder,
                                       std::function<void(std::optional<std::wstring> folder)> completion)
{
    // The browser works in UTF-8, so the title and start folder are converted on the way in and
    // the chosen path on the way back. When the browser reports no folder, the completion receives
    // nullopt.
    return m_folderBrowser.Start(Utils::WideToMultiByte(L"选择一个文件夹", Utils::CP_UTF8),
                                 Utils::WideToMultiByte(startFolder, Utils::CP_UTF8),
                                 [completion = std::move(completion)](std::optional<std::string> folder) {
                                     if (!folder) return completion(std::nullopt);
                                     completion(Utils::MultiByteToWide(*folder, Utils::CP_UTF8));
                                 });
}

void CWindowInstallation::OpenUrl(const std::wstring& url)
{
    m_environment.OpenUrl(url);
}

bool CWindowInstallation::FileExists(const std::wstring& path)
{
    return m_environment.FileExists(path);
}

void CWindowInstallation::LanguageApplied(int language)
{
    // m_config is a reference, so the choice lands in the caller's configuration object.
    m_config.Language = language;
}

uint64_t CWindowInstallation::NowMs()
{
    return platform::MonotonicMs();
}
