#pragma once
// What stands behind the main window on a real machine: the installation sequence (one
// orchestrator for every attempt, its events posted to the window), the directory and
// free-space checks, the running-product check and the product's start.

#include <memory>
#include <string>

#include "config/InstallerConfig.h"
#include "platform/FolderBrowser.h"
#include "install/PreviousInstallation.h"
#include "ui/MainWnd.h"

namespace Install {
class CDownloadInstaller;
}

class CWindowInstallation {
public:
    // The window's language choice is written back to config.Language.
    CWindowInstallation(InstallerConfig& config, Install::CPreviousInstallation previous);
    // Stops what still runs; events it still sends find no window and are dropped.
    ~CWindowInstallation();
    CWindowInstallation(const CWindowInstallation&) = delete;
    CWindowInstallation& operator=(const CWindowInstallation&) = delete;

    // The services of a main window that this object outlives.
    MainWndServices Services();
    // On a signal to the whole installer: a running package or uninstaller gets it and is
    // ended, the package file removed; nothing new starts.
    void Interrupt(int signalNumber);

private:
    void Start(const InstallEventCallback& events, const std::wstring& directory, bool desktopShortcut,
               bool quickLaunchShortcut, const std::wstring& languageCode);

    InstallerConfig& m_config;
    Install::CPreviousInstallation m_previous;
    std::wstring m_defaultInstallDir;
    std::unique_ptr<Install::CDownloadInstaller> m_orchestrator;
    platform::FolderBrowser m_folderBrowser;
};
