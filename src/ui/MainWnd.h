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

#include "install/InstallationDriver.h"
#include "ui/ProgressDisplay.h"
#include "ui/SkinFrame.h"
#include "utils/InstallEvent.h"

namespace Install {
class InstallEventQueue;
class InstallationDriver;
} // namespace Install

namespace SkinUI {
class CComboUI;
class CControlUI;
class CTabLayoutUI;
class CProgressUI;
} // namespace SkinUI

// What the window shows of the configuration, handed over once.
struct MainWndSettings {
    double downloadScale = 0.7;
    // The product as the user knows it (window title, "softNameLbl") and its licence
    // agreement's address (nothing is opened when it is empty).
    std::wstring productName;
    std::wstring licenceUrl;
    // The folder of the running program, where optional skin images are looked for on disk.
    std::wstring executableFolder;
    // The language the combo starts with (-1: none chosen, the user's locale decides) and the
    // user's message locale ("de_DE.UTF-8").
    int language = -1;
    std::string messagesLocale;
};

// What the window needs from the machine and the installation behind it: CWindowInstallation
// on a real machine, a stand-in in tests, so that every branch can be driven without touching
// the disk, the process list or the network.
class MainWndServices {
public:
    virtual ~MainWndServices() = default;

    virtual const MainWndSettings& Settings() const = 0;
    // The checks before an installation, its start and its finish.
    virtual Install::InstallationDriver& Driver() = 0;
    // Runs a box over the window and answers as CMessageBoxWnd does; the real box by default.
    virtual int ShowMessageBox(platform::WindowSystem& system, platform::WindowHandle owner, const std::wstring& markup,
                               std::optional<std::wstring_view> text, std::optional<std::wstring_view> caption);
    // Opens the folder dialog starting in startFolder and returns at once; false when no
    // dialog can be shown. The completion runs on any thread, once, with the chosen folder.
    virtual bool BrowseFolder(const std::wstring& startFolder,
                              std::function<void(std::optional<std::wstring> folder)> completion) = 0;
    // An address in the browser, never through a shell and never waiting for it.
    virtual void OpenUrl(const std::wstring& url) = 0;
    virtual bool FileExists(const std::wstring& path) = 0;
    // Each applied language choice.
    virtual void LanguageApplied(int language) = 0;
    virtual uint64_t NowMs() = 0;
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
    static constexpr int kNonStartup = Install::kNonStartup;
    static constexpr int kAutoStartup = Install::kAutoStartup;
    static constexpr int kUserStartup = Install::kUserStartup;

    // The services outlive the window.
    CMainWnd(platform::WindowSystem& system, MainWndServices& services);
    ~CMainWnd() override;

    // The window's one way in from other threads: the installation's events, the network
    // probe's answer and the folder dialog's choice reach the window thread in order, folded
    // while they wait as InstallEventQueue says. Callable from any thread.
    InstallEventCallback EventPoster();
    // Checks the directory and its free space and hands the installation on; false (the
    // user told why) when it cannot start.
    bool StartInstall(const std::wstring& directory, bool desktopShortcut, bool quickLaunchShortcut);
    // Once the window is shown: an earlier installation is updated at once (InsNew), or the
    // user is asked whether to update it or to open it.
    void OnOpened();

    SkinUI::ControlPtr CreateControl(std::wstring_view tag) override;
    int GetCurrentPage() const;
    // The message loop ends when the window is gone (the installer's only window does this).
    void SetQuitOnDestroy(bool quit) { m_quitOnDestroy = quit; }
    bool SkinFailed() const { return m_skinFailed; }
    const std::wstring& GetInstallPath() const;
    const std::wstring& GetProductExePath() const;
    int GetStartupStyle() const;
    // The language index last applied (-1 before any), and the code handed to the package:
    // "" without a language combo or for an item outside the language table.
    int GetLanguage() const { return m_language; }
    std::wstring GetLanguageCode() const;

    // Clicks and notifications, by type and control name; unnamed clicks go on to the base.
    static const SkinUI::MessageMap kMessageMap;

protected:
    void OnSkinAttached() override;
    const SkinUI::MessageMap* GetMessageMap() const override { return &kMessageMap; }
    LResult HandleMessage(uint32_t message, WParam wParam, LParam lParam) override;
    LResult HandleOtherMessage(uint32_t message, WParam wParam, LParam lParam, bool& handled) override;
    virtual void OnInstallEvent(int32_t code, double value, const std::wstring& text);
    LResult OnDestroy(uint32_t message, WParam wParam, LParam lParam, bool& handled) override;
    // Logged; the installer then ends without a window instead of the framework's exit.
    void OnSkinLoadFailed() override;

private:
    static const SkinUI::MessageMapEntry kMessageEntries[];

    // The notification map's handlers.
    void OnQuickInstallClick(SkinUI::NotifyMsg& msg);
    void OnCustomClick(SkinUI::NotifyMsg& msg);
    void OnBackClick(SkinUI::NotifyMsg& msg);
    void OnTreatyLinkClick(SkinUI::NotifyMsg& msg);
    void OnArrowClick(SkinUI::NotifyMsg& msg);
    void OnChangeDirClick(SkinUI::NotifyMsg& msg);
    void OnCustomInstallClick(SkinUI::NotifyMsg& msg);
    void OnOpenProductClick(SkinUI::NotifyMsg& msg);
    void OnCloseClick(SkinUI::NotifyMsg& msg);
    void OnSelectChanged(SkinUI::NotifyMsg& msg);
    void OnTabSelect(SkinUI::NotifyMsg& msg);
    void OnCheckNet(SkinUI::NotifyMsg& msg);
    void OnInstallNotify(SkinUI::NotifyMsg& msg);
    void OnTimer(SkinUI::NotifyMsg& msg);
    void OnLanguageItemSelect(SkinUI::NotifyMsg& msg);

    // The skin's controls this window works with; each may be missing from a skin.
    void FindControls();
    template <typename Control>
    Control* FindControl(const wchar_t* name);

    // Says why a check refused; false when it did.
    bool AcceptRunningCheck(Install::RunningCheck check);
    bool AcceptDirectoryCheck(const Install::DirectoryCheck& check);
    int ShowBox(const wchar_t* markup, std::optional<std::wstring_view> text, std::optional<std::wstring_view> caption);
    void SelectPage(int page);
    void ShowPage(int page);
    void ShowProgress(const ProgressShown& shown);
    void OnInstallDecision(bool go);
    void OnFolderChosen(const std::wstring& folder);
    void BrowseForFolder();
    void OnInstallSucceeded();
    void OnInstallFailed(const std::wstring& text);
    void OnDownloadFailed();
    void SetEnabled(SkinUI::CControlUI* control, bool enabled);
    void LaunchProduct();
    // Dispatches this thread's messages for about ms, or until the window is gone or the
    // loop is asked to end (the request is passed on to the loop outside).
    void PumpMessagesFor(uint64_t ms);
    void StartupLanguage();
    void ApplyLanguage(int index);
    void SelectLanguageItem(int index);
    void FitWidthToText(SkinUI::CControlUI* control);
    void ShowProductName(SkinUI::CControlUI* label);
    void OpenLicence();
    std::wstring CustomDirectory() const;
    std::wstring ProgressFormat() const;

    void HandlePendingEvents();

    MainWndServices& m_services;
    Install::InstallationDriver& m_driver;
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
    Install::InstallRequest m_pending;
    bool m_installRunning = false;
    int m_pageBeforeInstall = kQuickPage;
    bool m_quitOnDestroy = false;
    bool m_skinFailed = false;
};
