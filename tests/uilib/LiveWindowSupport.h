#pragma once
// Skinned windows on the dummy video driver: a window built from markup text that records
// every notification, driven by input made up as a person's would arrive.

#include <functional>
#include <string>
#include <vector>

#include "platform/window/support/WindowHarness.h"
#include "uilib/ControlUI.h"
#include "uilib/WindowImplBase.h"

namespace SkinUITest {

using platform::Point;
using platform::WindowHandle;

// "TYPE NAME WPARAM", as skin-preview prints it.
std::string Describe(const SkinUI::NotifyMsg& msg);

class MarkupWindow : public SkinUI::WindowImplBase {
public:
    MarkupWindow(platform::WindowSystem& system, std::wstring markup)
        : WindowImplBase(system),
          m_markup(std::move(markup))
    {
    }
    ~MarkupWindow() override { DestroyNativeWindow(); }

    std::wstring_view GetWindowClassName() const override { return L"TestWindow"; }
    std::wstring GetSkinDirectory() const override { return {}; }
    std::wstring GetSkinMarkupName() const override { return m_markup; }
    SkinUI::SkinSource GetSkinSource() const override { return source; }
    int GetSkinResourceId() const override { return resourceId; }
    void OnSkinLoadFailed() override { skinFailed = true; }
    void Notify(SkinUI::NotifyMsg& msg) override
    {
        notes.push_back(Describe(msg));
        WindowImplBase::Notify(msg);
    }
    LResult HandleOtherMessage(uint32_t message, WParam wParam, LParam lParam, bool& handled) override
    {
        if (onMessage && onMessage(message, wParam, lParam)) return 0;
        handled = false;
        return 0;
    }

    // Creates the window shown at (100, 100) with the skin's size.
    WindowHandle Open(WindowHandle owner = {});
    SkinUI::CControlUI* Find(std::wstring_view name) { return m_pm.FindControl(name); }
    // The centre of a named control, client coordinates.
    Point Centre(std::wstring_view name);
    // Notifications of one type, in order.
    std::vector<std::string> Notes(const std::string& type) const;

    std::vector<std::string> notes;
    std::function<bool(uint32_t, WParam, LParam)> onMessage;
    SkinUI::SkinSource source = SkinUI::SkinSource::Folder;
    int resourceId = 0;
    bool skinFailed = false;

private:
    std::wstring m_markup;
};

// A test with a window system, input and one pump helper.
class LiveWindowTest : public ::testing::Test {
protected:
    platform::testing::WindowHarness harness;
    platform::WindowSystem& System() { return harness.System(); }
    platform::SyntheticInput& Input() { return harness.Input(); }
    // Dispatches what is there, through the framework's translation as a real loop does.
    void Pump();
    void PumpFor(int ms);
    void Click(MarkupWindow& window, std::wstring_view name)
    {
        const Point at = window.Centre(name);
        Input().MouseMove(window.GetHWND(), at);
        Input().Click(window.GetHWND(), at);
        Pump();
    }
};

} // namespace SkinUITest
