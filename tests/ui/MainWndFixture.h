/*
 * Stands in for everything around the main window: the fixture is at once the window's services
 * and the installation's environment, so each call the window or the driver makes lands in one of
 * the fixture's methods and is recorded in a vector or answered from a field. A test sets the
 * knobs in services (and fields such as answers, freeBytes or running) first, then calls Open,
 * which builds an InstallationDriver from them and a window bound to the fixture. Boxes answer
 * from the answers queue, and the clock advances clockStep on every read. TearDown destroys the
 * window before the driver it was built against.
 */
#pragma once
// The main window on the dummy video driver with the machine and the installation stood in
// for: what it asked for is recorded, boxes answer from a queue, the clock moves only when
// it is read (so the window's waits end at once).

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LiveWindowSupport.h"
#include "install/InfoEvent.h"
#include "install/InstallationDriver.h"
#include "platform/window/WindowSystem.h"
#include "ui/MainWnd.h"
#include "ui/MessageBoxWnd.h"
#include "uilib/ControlUI.h"
#include "uilib/OptionUI.h"
#include "uilib/ProgressUI.h"
#include "uilib/SkinResources.h"
#include "utils/StringUtils.h"

namespace MainWndTesting {

struct Installation {
    std::wstring directory;
    bool desktop = false;
    bool quickLaunch = false;
    std::wstring languageCode;
};

// The stand-in's knobs: what the configuration and the machine say.
struct StandIn : MainWndSettings {
    std::wstring defaultInstallDir;
    // The earlier installation's recorded directory (every directory exists here).
    std::wstring existingInstallPath;
    bool installAnew = false;
    bool checkNetworkFirst = false;
    std::function<uint32_t()> checkNetwork;
    std::function<bool(const std::wstring&, std::function<void(std::optional<std::wstring>)>)> browseFolder;
    std::function<void(int)> languageApplied;
    std::function<uint64_t()> nowMs;
};

class MainWndFixture : public SkinUITest::LiveWindowTest,
                       public MainWndServices,
                       public Install::InstallationEnvironment {
protected:
    void SetUp() override
    {
        SkinUI::SetArchiveFormat7z(true);
        services.defaultInstallDir = L"/opt/Tessaly";
        services.downloadScale = 0.7;
        services.productName = L"Tessaly";
        // Each read moves the clock on by clockStep: with the defaults the first read gives 1050,
        // the next 1100.
        services.nowMs = [this] { return nowMs += clockStep; };
    }
    void TearDown() override
    {
        // The window goes first, since it reaches the driver through Driver() and must not outlive
        // it.
        window.reset();
        driver.reset();
        SkinUITest::LiveWindowTest::TearDown();
    }
    // The template parameter lets a test open a CMainWnd subclass; it is still held as a CMainWnd.
    template <typename Window = CMainWnd>
    void Open()
    {
        window.reset();
        Install::DriverSettings driverSettings;
        driverSettings.defaultDirectory = services.defaultInstallDir;
        driverSettings.installAnew = services.installAnew;
        driverSettings.checkNetworkFirst = services.checkNetworkFirst;
        driverSettings.previous.previousInstallPath = services.existingInstallPath;
        driver = std::make_unique<Install::InstallationDriver>(driverSettings, *this);
        // Copies only the MainWndSettings part of services, so knobs changed after Open never
        // reach Settings(); the driver likewise took its values above.
        settings = services; // the window's part of the knobs
        window = std::make_unique<Window>(System(), *this);
        platform::WindowHandle created = window->Create({}, L"Tessaly", 100, 100, 0, 0);
        ASSERT_FALSE(created.IsNull());
        window->ShowWindow(true, true);
        Pump();
    }

    // The window's services.
    const MainWndSettings& Settings() const override { return settings; }
    Install::InstallationDriver& Driver() override { return *driver; }
    int ShowMessageBox(platform::WindowSystem&, platform::WindowHandle owner, const std::wstring& markup,
                       std::optional<std::wstring_view> text, std::optional<std::wstring_view> caption) override
    {
        // Recorded as UTF-8 "markup text", with "-" standing for a box that has no text.
        boxes.push_back(Utils::WideToMultiByte(markup + L" " + std::wstring(text.value_or(L"-")), Utils::CP_UTF8));
        if (realBox) return realBox(owner, markup, text, caption);
        // An empty queue answers kCancel, so a test that expects no box still gets a definite
        // answer.
        const int answer = answers.empty() ? CMessageBoxWnd::kCancel : answers.front();
        if (!answers.empty()) answers.pop_front();
        return answer;
    }
    bool BrowseFolder(const std::wstring& start, std::function<void(std::optional<std::wstring>)> done) override
    {
        // Without a browseFolder knob the dialog is reported as not opened.
        return services.browseFolder && services.browseFolder(start, std::move(done));
    }
    void OpenUrl(const std::wstring& url) override { opened.push_back(url); }
    // Only paths a test put into existingFiles exist.
    bool FileExists(const std::wstring& path) override { return existingFiles.count(path) != 0; }
    void LanguageApplied(int language) override
    {
        if (services.languageApplied) services.languageApplied(language);
    }
    uint64_t NowMs() override { return services.nowMs(); }

    // The machine behind the installation.
    bool IsProgramRunning(std::wstring_view program, Install::ProcessScope) override { return program == running; }
    bool IsRunningAsRoot() override { return false; }
    std::wstring HomeFolder() override { return L"/home/u"; }
    bool CreateDirectories(const std::wstring& directory) override
    {
        created.push_back(directory);
        // Every directory is recorded, and only "/bad" fails to be created.
        return directory != L"/bad";
    }
    // Defaults to 10 GiB (10 × 1073741824 = 10737418240 bytes); nullopt stands for free space that
    // cannot be found.
    std::optional<uint64_t> FreeBytes(const std::wstring&) override { return freeBytes; }
    uint32_t CheckNetwork() override { return services.checkNetwork ? services.checkNetwork() : 0; }
    bool DirectoryExists(const std::wstring&) override { return true; }
    // Records the parameters and never calls the callback, so progress reaches the window only
    // through Event.
    void StartSequence(const Install::SequenceParameters& parameters, const InstallEventCallback&) override
    {
        started.push_back(Installation{parameters.installDir, parameters.desktopShortcut,
                                       parameters.quickLaunchShortcut, parameters.language});
    }
    void RecordSettings(const Install::InstallationFacts& facts) override
    {
        records.push_back(L"settings " + facts.installPath + L" " + facts.uninstallerPath);
    }
    void RecordInstallation(const Install::InstallationFacts& facts) override
    {
        records.push_back(L"installation " + facts.installPath + L" " + facts.uninstallerPath);
    }
    bool StartProgram(const std::wstring& program, const std::wstring&) override
    {
        launched.push_back(program);
        return true;
    }

    SkinUI::CControlUI* Find(const wchar_t* name) { return window->GetManager().FindControl(name); }
    void ClickOn(const wchar_t* name)
    {
        System().UpdateWindow(window->GetHWND()); // lays out what a page change showed
        SkinUI::CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr);
        const SkinUI::RECT& rc = control->GetPos();
        // The control's centre: for a rect of 10..110 by 20..60 the click lands at (60, 40).
        const platform::Point at{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
        Input().MouseMove(window->GetHWND(), at);
        Input().Click(window->GetHWND(), at);
    }
    SkinUI::COptionUI* Option(const wchar_t* name)
    {
        SkinUI::CControlUI* control = Find(name);
        return control ? static_cast<SkinUI::COptionUI*>(control->GetInterface(L"Option")) : nullptr;
    }
    void TickTreaty(bool ticked) { Option(L"treatyCb")->SetSelected(ticked); }
    void Event(int32_t code, double value = 0, const wchar_t* text = L"")
    {
        // Posts as the installation would, then pumps so that the window has handled the event
        // before the test checks it.
        window->EventPoster()(code, value, text);
        Pump();
    }
    // Assumes installPrg is a progress control; the cast is unchecked.
    int Percent() { return static_cast<SkinUI::CProgressUI*>(Find(L"installPrg"))->GetValue(); }
    std::string ProgressText() { return Utils::WideToMultiByte(Find(L"progressLb")->GetText(), Utils::CP_UTF8); }
    // Quick install up to the progress page.
    void InstallFromPageZero()
    {
        TickTreaty(true);
        ClickOn(L"defaultInstallBtn");
        Pump();
        ASSERT_EQ(window->GetCurrentPage(), CMainWnd::kProgressPage);
    }

    StandIn services;
    MainWndSettings settings;
    // Default free space on the install volume; set it to nullopt or a small value before Open to
    // reach the low-space paths.
    std::optional<uint64_t> freeBytes = 10 * 1073741824ull;
    std::vector<Installation> started;
    std::vector<std::wstring> created; // directories asked for
    std::vector<std::string> boxes;
    std::deque<int> answers;
    // When set, boxes are the real ones and this runs them (recorded in `boxes` first).
    std::function<int(platform::WindowHandle, const std::wstring&, std::optional<std::wstring_view>,
                      std::optional<std::wstring_view>)>
        realBox;
    std::vector<std::wstring> opened;
    std::vector<std::wstring> launched;
    std::set<std::wstring> existingFiles;
    std::vector<std::wstring> records;
    // Empty by default, so no program is running.
    std::wstring running; // the one process name said to be running
    // Clock start in milliseconds, read and advanced only through services.nowMs.
    uint64_t nowMs = 1000;
    uint64_t clockStep = 50;
    std::unique_ptr<Install::InstallationDriver> driver;
    std::unique_ptr<CMainWnd> window;
};

} // namespace MainWndTesting
