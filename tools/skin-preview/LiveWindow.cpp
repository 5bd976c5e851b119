/*
 * Runs the markup's window live on the desktop. LiveWindow builds its controls from the markup
 * name with an empty skin directory, and lets AnimatedAsPlain create the sequence controls. It
 * prints each notification to stdout before normal handling. ShowLive opens the window system,
 * creates and checks the window, and applies the extras to its root. It then centres and shows the
 * window and runs the message loop until OnDestroy posts the quit message.
 */
#include "LiveWindow.h"

#include <cstdio>

#include "platform/window/WindowSystem.h"
#include "uilib/ControlUI.h"
#include "uilib/WindowImplBase.h"
#include "utils/StringUtils.h"

namespace SkinPreview {

namespace {

std::string Utf8(std::wstring_view text)
{
    return Utils::WideToMultiByte(std::wstring(text), Utils::CP_UTF8);
}

class LiveWindow : public SkinUI::WindowImplBase {
public:
    LiveWindow(platform::WindowSystem& system, std::wstring markup)
        : WindowImplBase(system),
          m_markup(std::move(markup))
    {
    }

    std::wstring_view GetWindowClassName() const override { return L"SkinPreviewWindow"; }
    std::wstring GetSkinDirectory() const override { return {}; }
    std::wstring GetSkinMarkupName() const override { return m_markup; }
    SkinUI::ControlPtr CreateControl(std::wstring_view tag) override { return m_animated.CreateControl(tag); }

    void Notify(SkinUI::NotifyMsg& msg) override
    {
        // An unnamed control or a notification without a sender prints "-", so every line keeps
        // three fields; wParam is widened to uintmax_t to match %ju.
        const std::wstring name = msg.pSender ? msg.pSender->GetName() : std::wstring();
        std::printf("%s %s %ju\n", Utf8(msg.sType).c_str(), name.empty() ? "-" : Utf8(name).c_str(),
                    static_cast<uintmax_t>(msg.wParam));
        std::fflush(stdout); // a watching script reads each line as it happens
        WindowImplBase::Notify(msg);
    }

    void OnSkinLoadFailed() override
    {
        std::fprintf(stderr, "skin-preview: %s: no control was built\n", Utf8(m_markup).c_str());
        // Only recorded here; ShowLive reads the flag right after Create to refuse a window that
        // has no controls.
        m_failed = true;
    }
    bool Failed() const { return m_failed; }

protected:
    LResult OnDestroy(uint32_t, WParam, LParam, bool& handled) override
    {
        // Posting quit is what makes RunMessageLoop in ShowLive return; handled is left false so
        // the message is not marked as consumed here.
        m_system.PostQuitMessage(0);
        handled = false;
        return 0;
    }

private:
    std::wstring m_markup;
    AnimatedAsPlain m_animated;
    bool m_failed = false;
};

} // namespace

int ShowLive(const std::wstring& markup, const Extras& extras)
{
    auto opened = platform::WindowSystem::Open();
    if (!opened.system) {
        std::fprintf(stderr, "skin-preview: %s\n", opened.error.c_str());
        return 1;
    }
    platform::WindowSystem& system = *opened.system;
    int exitCode = 0;
    {
        // Declared after opened, so on every return, early or normal, the window is destroyed
        // before the window system.
        LiveWindow window(system, markup);
        if (window.Create({}, markup, platform::UseDefaultPosition, platform::UseDefaultPosition, 600, 400).IsNull() ||
            window.Failed() || !window.GetManager().GetRoot()) {
            return 1;
        }
        if (!ApplyExtras(window.GetManager().GetRoot(), extras)) return 1;
        window.CenterWindow();
        window.ShowWindow(true, true);
        exitCode = system.RunMessageLoop(&SkinUI::CManagerUI::TranslateMessage);
    }
    return exitCode;
}

} // namespace SkinPreview
