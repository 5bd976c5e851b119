#pragma once
// The installer's main window and the controller of an installation as the user sees it:
// the quick, custom, progress and finish pages, the checks before an installation, the
// installation's events turned into a progress bar and messages, and the finish.
//
//   page 0 (quick) / page 1 (custom) -> StartInstall -> "install" -> page 2 -> page 3
//                                                                          \-> failure: back

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ui/ProgressDisplay.h"
#include "ui/SkinFrame.h"
#include "utils/InstallEvent.h"

namespace Install {
class InstallEventQueue;
}

namespace Utils {
class Thread;
}

namespace SkinUI {
class CComboUI;
class CControlUI;
class CTabLayoutUI;
class CProgressUI;
} // namespace SkinUI

// What the window needs from the machine and from the installation behind it, passed in so
// that every branch can be driven without touching the disk, the process list or the network.
struct MainWndServices {
    std::wstring defaultInstallDir;
    // The earlier installation's directory when it still exists, else empty.
    std::wstring existingInstallPath;
    // InsNew: install at once over the earlier installation, whatever runs.
    bool installAnew = false;
    double downloadScale = 0.7;
    std::function<bool(const std::wstring& directory)> createDirectories;
    // Free bytes of the file system that holds directory; none when it cannot be told.
    std::function<std::optional<uint64_t>(const std::wstring& directory)> freeBytes;
    std::function<bool(std::wstring_view processName)> isProcessRunning;
    // Sets the installation off; its events go to `events` (the window's poster) from any thread.
    // languageCode is handed to the package ("" lets it choose).
    std::function<void(const InstallEventCallback& events, const std::wstring& directory, bool desktopShortcut,
                       bool quickLaunchShortcut, const std::wstring& languageCode)>
        startInstallation;
    // IsCheckNet: the network is probed (on a worker thread) before an installation starts;
    // the probe answers with connectivity flags in the low and 0 (usable) in the high 16 bits.
    bool checkNetworkFirst = false;
    std::function<uint32_t()> checkNetwork;
    // Opens the folder dialog starting in startFolder and returns at once; false when no
    // dialog can be shown. The completion runs on any thread, once, with the chosen folder.
    std::function<bool(const std::wstring& startFolder,
                       std::function<void(std::optional<std::wstring> folder)> completion)>
        browseFolder;
    // Runs a box over the window and answers as CMessageBoxWnd does (tests answer themselves).
    std::function<int(platform::WindowHandle owner, const std::wstring& markup, std::optional<std::wstring_view> text,
                      std::optional<std::wstring_view> caption)>
        showMessageBox;
    // What a finished installation leaves for the next run and the product: the settings at the
    // installation's start, then the record and the settings again at its success.
    std::function<void(const std::wstring& installPath, const std::wstring& uninstallerPath)> recordSettings;
    std::function<void(const std::wstring& installPath, const std::wstring& uninstallerPath)> recordInstallation;
    // Opening what the user asked for, never through a shell and never waiting for it: an
    // address in the browser, a program on its own (in workingDirectory when not empty).
    std::function<void(const std::wstring& url)> openUrl;
    std::function<void(const std::wstring& program, const std::wstring& workingDirectory)> startProgram;
    std::function<bool(const std::wstring& path)> fileExists;
    std::function<uint64_t()> nowMs;

    // The product as the user knows it (window title, "softNameLbl") and its licence
    // agreement's address (nothing is opened when it is empty).
    std::wstring productName;
    std::wstring licenceUrl;
    // The folder of the running program, where optional skin images are looked for on disk.
    std::wstring executableFolder;

    // The language the combo starts with (-1: none chosen, the user's locale decides), the
    // user's message locale ("de_DE.UTF-8"), and where each applied choice is handed back.
    int language = -1;
    std::string messagesLocale;
    std::function<void(int language)> languageApplied;
};

class CMainWnd : public CSkinFrame {
public:
    static constexpr int kQuickPage = 0;
    static constexpr int kCustomPage = 1;
    static constexpr int kProgressPage = 2;
    static constexpr int kFinishPage = 3;
    static constexpr uintptr_t kForegroundTimer = 10;
    static constexpr uintptr_t kCloseTimer = 11;
    // Restarted by the arrow buttons of a skin that has them; nothing visible hangs on it.
    static constexpr uintptr_t kArrowTimer = 4396;
    static constexpr uint32_t kArrowTimerMs = 10000;
    // How long the window keeps answering before the product starts, so that what the
    // last click changed is painted before a program takes the screen.
    static constexpr uint64_t kLaunchPumpMs = 100;
    // The package's StartupStyle.
    static constexpr int kNonStartup = 0;
    static constexpr int kAutoStartup = 1;
    static constexpr int kUserStartup = 2;

    CMainWnd(platform::WindowSystem& system, MainWndServices services);
    ~CMainWnd() override;

    // The installation's event callback: from any thread, the events reach the window thread
    // in order, folded while they wait as InstallEventQueue says.
    InstallEventCallback EventPoster();
    // Checks the directory and its free space and hands the installation on; false (the
    // user told why) when it cannot start.
    bool StartInstall(const std::wstring& directory, bool desktopShortcut, bool quickLaunchShortcut);
    // Once the window is shown: an earlier installation is updated at once (InsNew), or the
    // user is asked whether to update it or to open it.
    void OnOpened();

    SkinUI::ControlPtr CreateControl(std::wstring_view tag) override;
    void Notify(SkinUI::NotifyMsg& msg) override;
    int GetCurrentPage() const;
    // The message loop ends when the window is gone (the installer's only window does this).
    void SetQuitOnDestroy(bool quit) { m_quitOnDestroy = quit; }
    bool SkinFailed() const { return m_skinFailed; }
    const std::wstring& GetInstallPath() const { return m_installPath; }
    const std::wstring& GetProductExePath() const { return m_productExePath; }
    int GetStartupStyle() const { return m_startupStyle; }
    // The language index last applied (-1 before any), and the code handed to the package:
    // "" without a language combo or for an item outside the language table.
    int GetLanguage() const { return m_language; }
    std::wstring GetLanguageCode() const;

protected:
    void OnSkinAttached() override;
    void OnClick(SkinUI::NotifyMsg& msg) override;
    LResult HandleMessage(uint32_t message, WParam wParam, LParam lParam) override;
    LResult HandleOtherMessage(uint32_t message, WParam wParam, LParam lParam, bool& handled) override;
    virtual void OnInstallEvent(int32_t code, double value, const std::wstring& text);
    LResult OnDestroy(uint32_t message, WParam wParam, LParam lParam, bool& handled) override;
    // Logged; the installer then ends without a window instead of the framework's exit.
    void OnSkinLoadFailed() override;

private:
    int ShowBox(const wchar_t* markup, std::optional<std::wstring_view> text, std::optional<std::wstring_view> caption);
    void SelectPage(int page);
    void ShowPage(int page);
    void ShowProgress(const ProgressShown& shown);
    void OnInstallDecision(bool go);
    void StartNetworkCheck();
    void OnNetworkChecked(uint32_t result);
    void BrowseForFolder();
    void OnInstallSucceeded();
    void OnInstallFailed(const std::wstring& text);
    void OnDownloadFailed();
    void SetEnabled(SkinUI::CControlUI* control, bool enabled);
    void LaunchProduct();
    // Dispatches this thread's messages for about ms, or until the window is gone or the
    // loop is asked to end (the request is passed on to the loop outside).
    void PumpMessagesFor(uint64_t ms);
    void OnSelectChanged(SkinUI::CControlUI* sender);
    void StartupLanguage();
    void ApplyLanguage(int index);
    void SelectLanguageItem(int index);
    void FitWidthToText(SkinUI::CControlUI* control);
    void ShowProductName(SkinUI::CControlUI* label);
    void OpenLicence();
    std::wstring CustomDirectory() const;
    std::wstring ProgressFormat() const;

    void HandlePendingEvents();

    MainWndServices m_services;
    ProgressDisplay m_progress;
    // Shared with the posters, so that events still waiting when the window goes are
    // released with the last of them.
    std::shared_ptr<Install::InstallEventQueue> m_events;

    SkinUI::CControlUI* m_winCtn = nullptr;
    SkinUI::CTabLayoutUI* m_titleTab = nullptr;
    SkinUI::CTabLayoutUI* m_mainTab = nullptr;
    SkinUI::CControlUI* m_defaultInstallBtn = nullptr;
    SkinUI::CControlUI* m_customeBtn = nullptr;
    SkinUI::CControlUI* m_tipLbl = nullptr;
    SkinUI::CControlUI* m_treatyCb = nullptr;
    SkinUI::CControlUI* m_installDirEdit = nullptr;
    SkinUI::CControlUI* m_createDSCb = nullptr;
    SkinUI::CControlUI* m_createQSCb = nullptr;
    SkinUI::CControlUI* m_customeInstallBtn = nullptr;
    SkinUI::CControlUI* m_backBtn = nullptr;
    SkinUI::CControlUI* m_progressAnLb = nullptr;
    SkinUI::CControlUI* m_progressLb = nullptr;
    SkinUI::CProgressUI* m_installPrg = nullptr;
    SkinUI::CControlUI* m_titleGrpCtn = nullptr;
    SkinUI::CControlUI* m_treatyBtn = nullptr;
    SkinUI::CControlUI* m_serviceCb = nullptr;
    SkinUI::CControlUI* m_softNameLbl = nullptr;
    SkinUI::CControlUI* m_installLogo = nullptr;
    SkinUI::CControlUI* m_finishedLbl = nullptr;
    SkinUI::CComboUI* m_languageCombo = nullptr;

    // The skin's "language.json", read once; nothing when the skin has none.
    std::optional<std::string> m_languageFile;
    int m_language = -1;

    // The installation the user asked for, kept until "install" says go.
    std::wstring m_pendingDirectory;
    bool m_pendingDesktop = true;
    bool m_pendingQuickLaunch = true;
    bool m_installRunning = false;
    // Events are being handled (a box of one may be open), and more arrived meanwhile.
    bool m_handlingEvents = false;
    bool m_eventsWaiting = false;

    std::wstring m_installPath;
    std::wstring m_productExePath;
    std::wstring m_uninstallerPath;
    std::wstring m_startUrl;
    int m_startupStyle = 0;
    uint32_t m_topShowDelay = 3000;
    uint32_t m_closeDelay = 4294967295u;
    int m_pageBeforeInstall = kQuickPage;
    std::unique_ptr<Utils::Thread> m_netCheckThread;
    bool m_quitOnDestroy = false;
    bool m_skinFailed = false;
};
