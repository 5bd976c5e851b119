#pragma once
// What stands behind the main window on a real machine: the installation driver on the
// system's processes, disks, network and records, the folder dialog, the browser and the
// clock.

#include <string>

#include "config/InstallerConfig.h"
#include "install/InstallationDriver.h"
#include "install/SystemEnvironment.h"
#include "platform/FolderBrowser.h"
#include "ui/MainWnd.h"

class CWindowInstallation final : public MainWndServices {
public:
    // Reads the earlier installation's record. The window's language choice is written back
    // to config.Language.
    explicit CWindowInstallation(InstallerConfig& config);
    // Stops what still runs; events it still sends find no window and are dropped.
    ~CWindowInstallation() override;
    CWindowInstallation(const CWindowInstallation&) = delete;
    CWindowInstallation& operator=(const CWindowInstallation&) = delete;

    const MainWndSettings& Settings() const override { return m_settings; }
    Install::InstallationDriver& Driver() override { return m_driver; }
    bool BrowseFolder(const std::wstring& startFolder,
                      std::function<void(std::optional<std::wstring> folder)> completion) override;
    void OpenUrl(const std::wstring& url) override;
    bool FileExists(const std::wstring& path) override;
    void LanguageApplied(int language) override;
    uint64_t NowMs() override;

private:
    InstallerConfig& m_config;
    MainWndSettings m_settings;
    // Declared before the driver, which acts on it.
    Install::SystemEnvironment m_environment;
    Install::InstallationDriver m_driver;
    platform::FolderBrowser m_folderBrowser;
};
