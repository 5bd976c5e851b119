#pragma once
// The main window on the dummy video driver with the machine and the installation stood in
// for: what it asked for is recorded, boxes answer from a queue, the clock moves only when
// it is read (so the window's waits end at once).

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LiveWindowSupport.h"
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

class MainWndFixture : public SkinUITest::LiveWindowTest {
protected:
    void SetUp() override
    {
        SkinUI::SetArchiveFormat7z(true);
        services.defaultInstallDir = L"/opt/Tessaly";
        services.downloadScale = 0.7;
        services.productName = L"Tessaly";
        // The shipped skin's texts in the language these tests read them in.
        services.language = 1;
        services.createDirectories = [this](const std::wstring& d) { return d != L"/bad"; };
        services.freeBytes = [this](const std::wstring&) { return freeBytes; };
        services.isProcessRunning = [this](std::wstring_view name) { return name == running; };
        services.startInstallation = [this](const InstallEventCallback&, const std::wstring& d, bool desktop,
                                            bool quick, const std::wstring& languageCode) {
            started.push_back(Installation{d, desktop, quick, languageCode});
        };
        services.showMessageBox = [this](platform::WindowHandle owner, const std::wstring& markup,
                                         std::optional<std::wstring_view> text,
                                         std::optional<std::wstring_view> caption) {
            boxes.push_back(Utils::WideToMultiByte(markup + L" " + std::wstring(text.value_or(L"-")), Utils::CP_UTF8));
            if (realBox) return realBox(owner, markup, text, caption);
            const int answer = answers.empty() ? CMessageBoxWnd::kCancel : answers.front();
            if (!answers.empty()) answers.pop_front();
            return answer;
        };
        services.openUrl = [this](const std::wstring& url) { opened.push_back(url); };
        services.startProgram = [this](const std::wstring& program, const std::wstring&) {
            launched.push_back(program);
        };
        services.fileExists = [this](const std::wstring& path) { return existingFiles.count(path) != 0; };
        services.recordSettings = [this](const std::wstring& path, const std::wstring& uninstaller) {
            records.push_back(L"settings " + path + L" " + uninstaller);
        };
        services.recordInstallation = [this](const std::wstring& path, const std::wstring& uninstaller) {
            records.push_back(L"installation " + path + L" " + uninstaller);
        };
        services.nowMs = [this] { return nowMs += clockStep; };
    }
    template <typename Window = CMainWnd>
    void Open()
    {
        window = std::make_unique<Window>(System(), services);
        platform::WindowHandle created = window->Create({}, L"Tessaly", 100, 100, 0, 0);
        ASSERT_FALSE(created.IsNull());
        window->ShowWindow(true, true);
        Pump();
    }
    SkinUI::CControlUI* Find(const wchar_t* name) { return window->GetManager().FindControl(name); }
    void ClickOn(const wchar_t* name)
    {
        System().UpdateWindow(window->GetHWND()); // lays out what a page change showed
        SkinUI::CControlUI* control = Find(name);
        ASSERT_NE(control, nullptr);
        const SkinUI::RECT& rc = control->GetPos();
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
        window->EventPoster()(code, value, text);
        Pump();
    }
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

    MainWndServices services;
    std::optional<uint64_t> freeBytes = 10 * 1073741824ull;
    std::vector<Installation> started;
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
    std::wstring running; // the one process name said to be running
    uint64_t nowMs = 1000;
    uint64_t clockStep = 50;
    std::unique_ptr<CMainWnd> window;
};

} // namespace MainWndTesting
