// Tried by hand under a real X server with a compositing manager; never run by ctest.
// Opens the installer skin's main window, then one box over it, prints the box's answer and
// runs until the main window is closed:
//   installer_window_try [box markup] [text]
#include <cstdio>
#include <optional>
#include <string>

#include "platform/window/WindowSystem.h"
#include "ui/MessageBoxWnd.h"
#include "ui/SequenceControlFactory.h"
#include "ui/SequenceLabelUI.h"
#include "uilib/SkinResources.h"
#include "utils/StringUtils.h"

namespace {

class MainFrame : public CSkinFrame {
public:
    using CSkinFrame::CSkinFrame;
    SkinUI::ControlPtr CreateControl(std::wstring_view tag) override { return SkinUI::CreateSequenceControl(tag); }

protected:
    LResult OnDestroy(uint32_t, WParam, LParam, bool& handled) override
    {
        m_system.PostQuitMessage(0);
        handled = false;
        return 0;
    }
};

} // namespace

int main(int argc, char** argv)
{
    auto opened = platform::WindowSystem::Open();
    if (!opened.system) {
        std::fprintf(stderr, "%s\n", opened.error.c_str());
        return 2;
    }
    platform::WindowSystem& system = *opened.system;
    CSkinFrame::SetupShadowClass();
    SkinUI::SetArchiveFormat7z(true);

    MainFrame main(system, SkinDescriptor::ForMarkup(L"MainWnd.xml"));
    if (main.Create({}, L"Tessaly", platform::UseDefaultPosition, platform::UseDefaultPosition, 0, 0).IsNull()) return 1;
    main.CenterWindow();
    main.ShowWindow(true, true);
    if (auto* animation = main.GetManager().FindControl(L"progressAnLb"))
        static_cast<SkinUI::CSequenceLabelUI*>(animation)->Start();
    if (argc > 1) {
        const std::wstring box = Utils::MultiByteToWide(argv[1], Utils::CP_UTF8);
        std::optional<std::wstring> text;
        if (argc > 2) text = Utils::MultiByteToWide(argv[2], Utils::CP_UTF8);
        const int result = CMessageBoxWnd::ShowMessageBox(system, main.GetHWND(), SkinDescriptor::ForMarkup(box),
                                                          text, std::wstring(L"温馨提示"));
        std::printf("result %d\n", result);
        std::fflush(stdout);
    }
    return system.RunMessageLoop(&SkinUI::CManagerUI::TranslateMessage);
}
