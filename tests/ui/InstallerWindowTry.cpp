// Tried by hand under a real X server with a compositing manager; never run by ctest.
// Opens the installer's main window for a real installation from the configured address
// (the loopback demo server by default), or one box over the main skin:
//   installer_window_try              the main window, installing for real
//   installer_window_try BOX [TEXT]   a box over the main window; prints its answer
#include <cstdio>
#include <optional>
#include <string>

#include "config/InstallerConfig.h"
#include "platform/CodePage.h"
#include "platform/window/WindowSystem.h"
#include "ui/MainWnd.h"
#include "ui/MessageBoxWnd.h"
#include "ui/WindowInstallation.h"
#include "uilib/SkinResources.h"
#include "utils/StringUtils.h"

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

    CWindowInstallation installation(InstallerConfig::Instance());
    CMainWnd main(system, installation);
    main.SetQuitOnDestroy(true);
    if (main.Create({}, L"Tessaly", platform::UseDefaultPosition, platform::UseDefaultPosition, 0, 0).IsNull())
        return 1;
    main.CenterWindow();
    main.ShowWindow(true, true);
    if (argc > 1) {
        const std::wstring box = Utils::MultiByteToWide(argv[1], Utils::CP_UTF8);
        std::optional<std::wstring> text;
        // Read as the package's lines are: bytes that are no UTF-8 show as U+FFFD.
        if (argc > 2) text = platform::DecodeCodePageReplacing(argv[2], 65001);
        const int result = CMessageBoxWnd::ShowMessageBox(system, main.GetHWND(), SkinDescriptor::ForMarkup(box), text,
                                                          std::wstring(L"温馨提示"));
        std::printf("result %d\n", result);
        std::fflush(stdout);
    }
    return system.RunMessageLoop(&SkinUI::CManagerUI::TranslateMessage);
}
